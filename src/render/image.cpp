/*
 * Encodes a picture in memory as PNG or JPEG and streams the bytes through a callback into a C
 * file handle. The extension and the size are checked before the file is opened, so a refused
 * picture leaves an existing file untouched. Write errors gather in a sink shared with the
 * callback, and closing the file is the last step that can fail; after a failure past opening, the
 * file is removed.
 */
#include "render/image.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "platform/storage/file_write.h"

namespace dc {

namespace {

constexpr int kJpegQuality = 90;

// Where the encoder's bytes go; the first failed write's errno is kept, as
// stb's file writers would drop it.
struct FileSink {
  // Borrowed: the unique_ptr in writeImage owns the handle.
  std::FILE* file = nullptr;
  int error = 0;
};

void putBytes(void* context, void* data, int size) {
  auto& sink = *static_cast<FileSink*>(context);
  // The callback cannot tell the encoder to stop, so after the first error the remaining chunks
  // are dropped here.
  if (sink.error == 0 && std::fwrite(data, 1, size_t(size), sink.file) != size_t(size))
    sink.error = errno != 0 ? errno : EIO;
}

}  // namespace

std::optional<ImageFormat> imageFormatOf(const std::filesystem::path& file) {
  std::string extension = file.extension().string();
  // tolower is undefined for negative values, hence the detour through unsigned char.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  if (extension == ".png") return ImageFormat::Png;
  if (extension == ".jpg" || extension == ".jpeg") return ImageFormat::Jpeg;
  return std::nullopt;
}

bool writeImage(const Image& image, const std::filesystem::path& file, std::string* error) {
  const auto format = imageFormatOf(file);
  if (!format) {
    *error = "cannot write " + file.string() + ": not a " + kImageExtensions + " file";
    return false;
  }
  if (image.width <= 0 || image.height <= 0) {
    *error = "cannot write " + file.string() + ": the picture is empty";
    return false;
  }
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(file.c_str(), "wb"), &std::fclose);
  if (!out) {
    *error = cannotWrite(file, errno);
    return false;
  }
  FileSink sink{out.get()};
  // The PNG call ends with a row stride in bytes, width * 3 for rows without padding; the JPEG
  // call has a quality in that position.
  const int encoded = *format == ImageFormat::Png
                          ? stbi_write_png_to_func(putBytes, &sink, image.width, image.height, 3,
                                                   image.rgb.data(), image.width * 3)
                          : stbi_write_jpg_to_func(putBytes, &sink, image.width, image.height, 3,
                                                   image.rgb.data(), kJpegQuality);
  // A full disk often shows only when the buffered bytes are flushed.
  if (std::fclose(out.release()) != 0 && sink.error == 0) sink.error = errno;
  if (encoded && sink.error == 0) return true;
  *error = sink.error != 0 ? cannotWrite(file, sink.error)
                           : "cannot write " + file.string() + ": the encoder failed";
  // With an error_code a failed removal does not throw, and the message set above still reaches
  // the caller.
  std::error_code ec;
  std::filesystem::remove(file, ec);
  return false;
}

}  // namespace dc
