#version 300 es
// Static meshes made of flat faces (each triangle has one normal, one
// texture coordinate and one vertex colour, as the game's palette art does).
// Colour and sunlight are then the same all over a face: they are worked out
// here and passed on flat, and only the shadow is looked up per pixel.
precision highp float;

layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
#ifdef VERTEX_COLOR
layout(location = 3) in vec4 a_color;
#endif

uniform mat4 u_model;
uniform mat3 u_normalMatrix;
uniform mat4 u_viewProjection;
uniform mat4 u_lightViewProjection;
uniform sampler2D base_texture;
uniform vec4 base_color;
uniform vec3 u_sunDirection;  // towards the sun, unit length
uniform vec3 u_sunColor;

flat out vec4 v_base;  // base colour × texture × vertex colour
flat out vec4 v_sun;   // the sun's light on the face; its shadow bias in w
#ifndef NO_SHADOW
out vec3 v_shadowCoord;
#endif

void main() {
  vec4 world = u_model * vec4(a_position, 1.0);
  v_base = base_color * texture(base_texture, a_uv);
#ifdef VERTEX_COLOR
  v_base *= a_color;
#endif
  float facing = dot(normalize(u_normalMatrix * a_normal), u_sunDirection);
  v_sun = vec4(u_sunColor * max(facing, 0.0), 0.0015 + 0.003 * (1.0 - clamp(facing, 0.0, 1.0)));
#ifndef NO_SHADOW
  // The sun's projection is orthographic (w = 1): its texture coordinates
  // and depth interpolate as they are.
  v_shadowCoord = (u_lightViewProjection * world).xyz * 0.5 + 0.5;
#endif
  gl_Position = u_viewProjection * world;
}
