#version 300 es
// Sprites, lines, particles, 3D labels and the HUD: geometry already placed
// (in world space, or in screen pixels for the HUD) with a colour per vertex.
precision highp float;

layout(location = 0) in vec3 a_position;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec2 a_edge;

uniform mat4 u_viewProjection;

out vec2 v_uv;
out vec4 v_color;
flat out vec2 v_edge;

void main() {
  v_uv = a_uv;
  v_color = a_color;
  v_edge = a_edge;
  gl_Position = u_viewProjection * vec4(a_position, 1.0);
}
