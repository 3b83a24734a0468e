/*
 * Declares the command line of the picture command as a table. Each row ties an option name to a
 * value reader, a help text and the ShotOptions member that receives the value. The readers for
 * scene, times, seed and settings are shared with the other scene commands, so the same text is
 * accepted or refused alike. Defaults live in the struct's initializers and are only repeated in
 * the help texts, so a changed default must be edited in both places.
 */
#include "app/shot_options.h"

#include "app/command_line.h"
#include "app/run_values.h"
#include "render/image.h"

namespace dc {

namespace {

// A picture file of a format `shot` writes, told by its extension, so a
// name it would refuse after the run is refused before it.
Value<std::filesystem::path> pictureFile() {
  return {"FILE", std::string("a ") + kImageExtensions + " file",
          [](const std::string& s) -> std::optional<std::filesystem::path> {
            // The check looks at the name only: an empty one or an unknown extension yields
            // nullopt, and the file itself is not touched.
            if (s.empty() || !imageFormatOf(s)) return std::nullopt;
            return std::filesystem::path(s);
          }};
}

}  // namespace

void ShotOptions::declareOptions(OptionList<ShotOptions>& o) {
  o.about(R"(Runs a scene at a fixed frame time, as `dashcut sim` does, and renders the
frame at that moment to a PNG or JPEG file. Needs no display (EGL, offscreen).
)");
  o.add("--scene", sceneArgument(), "build index or scene file (default: build index 0)",
        &ShotOptions::scene);
  o.add("--index", buildIndex(), "build index of a scene opened from a FILE", &ShotOptions::index);
  o.add("--seconds", runTime(), "unscaled seconds to run before the frame (default 1)",
        &ShotOptions::seconds);
  o.add("--dt", frameTime(), "frame time in seconds, in (0, 1] (default 1/60)", &ShotOptions::dt);
  o.add("--input", file(), "input script (JSON, see docs/levels.md)", &ShotOptions::input);
  // Required because the member starts as an empty path, which names no file to write.
  o.add("--out", pictureFile(),
        "where to write the picture (required): a .png, or a .jpg or .jpeg (JPEG at quality "
        "90); other names are refused",
        &ShotOptions::out, kRequired);
  o.add("--size", pixelSize(), "picture size in pixels (default 720x1280)", &ShotOptions::size);
  // The limit stays within int range, which runShot relies on when it hands the value to the
  // renderer.
  o.add("--world-pixels", whole("N", 1, int64_t(16384) * 16384, "a pixel count from 1"),
        "draw the world at most N pixels, stretched over the picture, the HUD at full size "
        "(default: every pixel)",
        &ShotOptions::worldPixels);
  o.add("--seed", randomSeed(), "random seed (default 1)", &ShotOptions::seed);
  o.add("--data-dir", folder(),
        "settings and analytics here (default: a fresh temporary store, never the player's)",
        &ShotOptions::dataDir);
  o.add("--set", settingValue(), kSetHelp, &ShotOptions::set);
  o.add("--assets", folder(), "the assets folder (default: the one beside the binary)",
        &ShotOptions::assets);
}

}  // namespace dc
