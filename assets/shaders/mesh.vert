#version 300 es
// Static meshes: world position, normal and the sun's view of the vertex.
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

out vec3 v_worldPosition;
out vec3 v_normal;
out vec2 v_uv;
#ifdef VERTEX_COLOR
out vec4 v_color;
#endif
#ifndef NO_SHADOW
out vec3 v_shadowCoord;
#endif

void main() {
  vec4 world = u_model * vec4(a_position, 1.0);
  v_worldPosition = world.xyz;
  v_normal = u_normalMatrix * a_normal;
  v_uv = a_uv;
#ifdef VERTEX_COLOR
  v_color = a_color;
#endif
#ifndef NO_SHADOW
  // The sun's projection is orthographic (w = 1): its texture coordinates
  // and depth interpolate as they are.
  v_shadowCoord = (u_lightViewProjection * world).xyz * 0.5 + 0.5;
#endif
  gl_Position = u_viewProjection * world;
}
