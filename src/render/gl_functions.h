// The OpenGL functions the renderer calls, through libepoxy (which resolves
// each for whichever context is current: GLX under a window, EGL offscreen).
// libepoxy is opened the first time a renderer or a context is made, so the
// commands that never draw neither load nor bind its thousands of symbols at
// start. Each call reads epoxy's own pointer, which it replaces with the
// driver's function once resolved.
//
// A function the renderer starts using is added to the list: without it the
// name is not declared and the build says so.
#pragma once

#include <GL/glcorearb.h>

#include <string>

namespace dc::gl {

// clang-format off
#define DASHCUT_GL_FUNCTIONS(X) \
  X(PFNGLACTIVETEXTUREPROC, ActiveTexture) \
  X(PFNGLATTACHSHADERPROC, AttachShader) \
  X(PFNGLBINDBUFFERPROC, BindBuffer) \
  X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer) \
  X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer) \
  X(PFNGLBINDTEXTUREPROC, BindTexture) \
  X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray) \
  X(PFNGLBLENDCOLORPROC, BlendColor) \
  X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate) \
  X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer) \
  X(PFNGLBUFFERDATAPROC, BufferData) \
  X(PFNGLBUFFERSUBDATAPROC, BufferSubData) \
  X(PFNGLCLEARPROC, Clear) \
  X(PFNGLCLEARCOLORPROC, ClearColor) \
  X(PFNGLCOMPILESHADERPROC, CompileShader) \
  X(PFNGLCREATEPROGRAMPROC, CreateProgram) \
  X(PFNGLCREATESHADERPROC, CreateShader) \
  X(PFNGLCULLFACEPROC, CullFace) \
  X(PFNGLDELETEBUFFERSPROC, DeleteBuffers) \
  X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers) \
  X(PFNGLDELETEPROGRAMPROC, DeleteProgram) \
  X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers) \
  X(PFNGLDELETESHADERPROC, DeleteShader) \
  X(PFNGLDELETETEXTURESPROC, DeleteTextures) \
  X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays) \
  X(PFNGLDEPTHFUNCPROC, DepthFunc) \
  X(PFNGLDEPTHMASKPROC, DepthMask) \
  X(PFNGLDETACHSHADERPROC, DetachShader) \
  X(PFNGLDISABLEPROC, Disable) \
  X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, DisableVertexAttribArray) \
  X(PFNGLDRAWARRAYSPROC, DrawArrays) \
  X(PFNGLDRAWBUFFERSPROC, DrawBuffers) \
  X(PFNGLDRAWELEMENTSPROC, DrawElements) \
  X(PFNGLENABLEPROC, Enable) \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray) \
  X(PFNGLFINISHPROC, Finish) \
  X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer) \
  X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D) \
  X(PFNGLFRONTFACEPROC, FrontFace) \
  X(PFNGLGENBUFFERSPROC, GenBuffers) \
  X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers) \
  X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers) \
  X(PFNGLGENTEXTURESPROC, GenTextures) \
  X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays) \
  X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap) \
  X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog) \
  X(PFNGLGETPROGRAMIVPROC, GetProgramiv) \
  X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog) \
  X(PFNGLGETSHADERIVPROC, GetShaderiv) \
  X(PFNGLGETSTRINGPROC, GetString) \
  X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation) \
  X(PFNGLISENABLEDPROC, IsEnabled) \
  X(PFNGLLINKPROGRAMPROC, LinkProgram) \
  X(PFNGLPIXELSTOREIPROC, PixelStorei) \
  X(PFNGLPOLYGONOFFSETPROC, PolygonOffset) \
  X(PFNGLREADBUFFERPROC, ReadBuffer) \
  X(PFNGLREADPIXELSPROC, ReadPixels) \
  X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage) \
  X(PFNGLSCISSORPROC, Scissor) \
  X(PFNGLSHADERSOURCEPROC, ShaderSource) \
  X(PFNGLTEXIMAGE2DPROC, TexImage2D) \
  X(PFNGLTEXPARAMETERIPROC, TexParameteri) \
  X(PFNGLUNIFORM1FPROC, Uniform1f) \
  X(PFNGLUNIFORM1IPROC, Uniform1i) \
  X(PFNGLUNIFORM3FPROC, Uniform3f) \
  X(PFNGLUNIFORM4FPROC, Uniform4f) \
  X(PFNGLUNIFORMMATRIX3FVPROC, UniformMatrix3fv) \
  X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv) \
  X(PFNGLUSEPROGRAMPROC, UseProgram) \
  X(PFNGLVERTEXATTRIBIPOINTERPROC, VertexAttribIPointer) \
  X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer) \
  X(PFNGLVIEWPORTPROC, Viewport)
// clang-format on

struct Functions {
// The extra star is deliberate: type is already a function pointer, and the slot holds the address
// of epoxy's variable of that type. Clear becomes a PFNGLCLEARPROC*, which the macros below
// dereference once per call.
#define DASHCUT_GL_SLOT(type, name) type* name;
  DASHCUT_GL_FUNCTIONS(DASHCUT_GL_SLOT)
#undef DASHCUT_GL_SLOT
};

// Opens libepoxy once per process; false with the reason in `error` when it
// or one of the functions is missing. Whatever makes a context or a renderer
// asks this first.
bool loadFunctions(std::string* error);
// The loaded functions. Calling GL before loadFunctions() succeeded is a bug:
// the process stops with the reason.
const Functions& functions();

}  // namespace dc::gl

// clang-format off
#define glActiveTexture (*::dc::gl::functions().ActiveTexture)
// The macros take no parameters, so the arguments written after the name apply to the dereferenced
// pointer. The leading :: lets them resolve from any namespace. Each use goes through functions(),
// so a call without a loaded library ends in its message and abort.
#define glAttachShader (*::dc::gl::functions().AttachShader)
// The GL_ELEMENT_ARRAY_BUFFER binding belongs to the bound vertex array, so uploadMesh() binds the
// array first and its index buffer after. The GL_ARRAY_BUFFER binding does not; it only matters
// when an attribute pointer is set or data is sent.
#define glBindBuffer (*::dc::gl::functions().BindBuffer)
#define glBindFramebuffer (*::dc::gl::functions().BindFramebuffer)
#define glBindRenderbuffer (*::dc::gl::functions().BindRenderbuffer)
#define glBindTexture (*::dc::gl::functions().BindTexture)
// uploadMesh() ends by binding 0; otherwise the next index buffer bound anywhere would replace the
// one recorded in the mesh's depth array.
#define glBindVertexArray (*::dc::gl::functions().BindVertexArray)
#define glBlendColor (*::dc::gl::functions().BlendColor)
#define glBlendFuncSeparate (*::dc::gl::functions().BlendFuncSeparate)
#define glBlitFramebuffer (*::dc::gl::functions().BlitFramebuffer)
// Replaces the whole store under the same buffer name, so a changed mesh may be uploaded again at
// another size. Sizes are in bytes: 36 indices of uint32_t take 144.
#define glBufferData (*::dc::gl::functions().BufferData)
// Writes inside the store glBufferData made and cannot enlarge it; a range past its end is a GL
// error and changes nothing.
#define glBufferSubData (*::dc::gl::functions().BufferSubData)
#define glClear (*::dc::gl::functions().Clear)
#define glClearColor (*::dc::gl::functions().ClearColor)
#define glCompileShader (*::dc::gl::functions().CompileShader)
#define glCreateProgram (*::dc::gl::functions().CreateProgram)
#define glCreateShader (*::dc::gl::functions().CreateShader)
#define glCullFace (*::dc::gl::functions().CullFace)
// Object's destructor ends here for buffers, so the context that owns them must still be current
// when a GpuMesh or a MeshCache entry goes.
#define glDeleteBuffers (*::dc::gl::functions().DeleteBuffers)
#define glDeleteFramebuffers (*::dc::gl::functions().DeleteFramebuffers)
#define glDeleteProgram (*::dc::gl::functions().DeleteProgram)
#define glDeleteRenderbuffers (*::dc::gl::functions().DeleteRenderbuffers)
#define glDeleteShader (*::dc::gl::functions().DeleteShader)
#define glDeleteTextures (*::dc::gl::functions().DeleteTextures)
#define glDeleteVertexArrays (*::dc::gl::functions().DeleteVertexArrays)
#define glDepthFunc (*::dc::gl::functions().DepthFunc)
// The mask also holds back glClear: with depth writes off, clearing the depth buffer leaves the
// old depths in place.
#define glDepthMask (*::dc::gl::functions().DepthMask)
#define glDetachShader (*::dc::gl::functions().DetachShader)
#define glDisable (*::dc::gl::functions().Disable)
// A vertex array remembers its enabled slots. vertexAttributes() turns 4 and 5 off for an
// unskinned mesh, since the same array may have been set up earlier for a skinned one and would go
// on reading its skin buffer.
#define glDisableVertexAttribArray (*::dc::gl::functions().DisableVertexAttribArray)
#define glDrawArrays (*::dc::gl::functions().DrawArrays)
#define glDrawBuffers (*::dc::gl::functions().DrawBuffers)
#define glDrawElements (*::dc::gl::functions().DrawElements)
#define glEnable (*::dc::gl::functions().Enable)
// The switch is stored per vertex array, so uploadMesh() repeats it for each of the picture's
// arrays and for the depth array.
#define glEnableVertexAttribArray (*::dc::gl::functions().EnableVertexAttribArray)
#define glFinish (*::dc::gl::functions().Finish)
#define glFramebufferRenderbuffer (*::dc::gl::functions().FramebufferRenderbuffer)
#define glFramebufferTexture2D (*::dc::gl::functions().FramebufferTexture2D)
#define glFrontFace (*::dc::gl::functions().FrontFace)
#define glGenBuffers (*::dc::gl::functions().GenBuffers)
#define glGenFramebuffers (*::dc::gl::functions().GenFramebuffers)
#define glGenRenderbuffers (*::dc::gl::functions().GenRenderbuffers)
#define glGenTextures (*::dc::gl::functions().GenTextures)
#define glGenVertexArrays (*::dc::gl::functions().GenVertexArrays)
// Derives the smaller levels from the base level as it is now, so it has to follow the upload, and
// again after each change of the image.
#define glGenerateMipmap (*::dc::gl::functions().GenerateMipmap)
#define glGetProgramInfoLog (*::dc::gl::functions().GetProgramInfoLog)
#define glGetProgramiv (*::dc::gl::functions().GetProgramiv)
#define glGetShaderInfoLog (*::dc::gl::functions().GetShaderInfoLog)
#define glGetShaderiv (*::dc::gl::functions().GetShaderiv)
#define glGetString (*::dc::gl::functions().GetString)
// Gives -1 for a name the linked program does not use, such as a uniform the compiler dropped; the
// glUniform calls silently ignore that location.
#define glGetUniformLocation (*::dc::gl::functions().GetUniformLocation)
#define glIsEnabled (*::dc::gl::functions().IsEnabled)
#define glLinkProgram (*::dc::gl::functions().LinkProgram)
// Rows are taken as 4-byte aligned by default: 5 RGB pixels are 15 bytes, but GL steps 16 to the
// next row. RGBA bytes fit at any width; tightly packed narrower formats need the alignment set to
// 1.
#define glPixelStorei (*::dc::gl::functions().PixelStorei)
#define glPolygonOffset (*::dc::gl::functions().PolygonOffset)
#define glReadBuffer (*::dc::gl::functions().ReadBuffer)
// Rows arrive bottom first, so an image stored top row first needs them reversed.
#define glReadPixels (*::dc::gl::functions().ReadPixels)
#define glRenderbufferStorage (*::dc::gl::functions().RenderbufferStorage)
#define glScissor (*::dc::gl::functions().Scissor)
#define glShaderSource (*::dc::gl::functions().ShaderSource)
#define glTexImage2D (*::dc::gl::functions().TexImage2D)
// A new texture's minifying filter expects mipmaps; one uploaded without them must be given a
// filter that needs none, or it samples as incomplete.
#define glTexParameteri (*::dc::gl::functions().TexParameteri)
// Sets the value in the program in use, so glUseProgram comes first; the value then stays with
// that program.
#define glUniform1f (*::dc::gl::functions().Uniform1f)
#define glUniform1i (*::dc::gl::functions().Uniform1i)
#define glUniform3f (*::dc::gl::functions().Uniform3f)
#define glUniform4f (*::dc::gl::functions().Uniform4f)
#define glUniformMatrix3fv (*::dc::gl::functions().UniformMatrix3fv)
#define glUniformMatrix4fv (*::dc::gl::functions().UniformMatrix4fv)
#define glUseProgram (*::dc::gl::functions().UseProgram)
// Keeps integers as integers for the shader. skinOf() writes joint numbers that index the joints,
// so they go through here and not through glVertexAttribPointer, which would turn them into
// floats.
#define glVertexAttribIPointer (*::dc::gl::functions().VertexAttribIPointer)
// Records the buffer bound to GL_ARRAY_BUFFER at this moment, which is why vertexAttributes()
// binds the skin buffer only after slots 0 to 3 are set. The last argument is then a byte offset
// into that buffer. Colours pass GL_TRUE to be normalised: byte 255 reads as 1.0, byte 51 as 0.2.
#define glVertexAttribPointer (*::dc::gl::functions().VertexAttribPointer)
#define glViewport (*::dc::gl::functions().Viewport)
// clang-format on
