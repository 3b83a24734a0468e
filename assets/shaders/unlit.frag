#version 300 es
// Texture times vertex colour; font atlases are white with coverage in alpha.
// The texture's alpha passes a ramp first: slope 1 and offset 0 keep it as
// it is, an outline turns the distance atlas into its antialiased edge.
precision mediump float;

in vec2 v_uv;
in vec4 v_color;
flat in vec2 v_edge;

uniform sampler2D u_texture;

layout(location = 0) out vec4 o_color;

void main() {
  vec4 t = texture(u_texture, v_uv);
  t.a = clamp(t.a * v_edge.x + v_edge.y, 0.0, 1.0);
  o_color = t * v_color;
}
