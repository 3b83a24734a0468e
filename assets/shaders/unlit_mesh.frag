#version 300 es
// "Lumaveil/unlit": base colour times its texture and the vertex colour, no
// light (effects, glTF materials marked unlit).
precision highp float;

in vec3 v_worldPosition;
in vec3 v_normal;
in vec2 v_uv;
#ifdef VERTEX_COLOR
in vec4 v_color;
#endif
in vec3 v_shadowCoord;

uniform sampler2D base_texture;
uniform vec4 base_color;

layout(location = 0) out vec4 o_color;

void main() {
  o_color = base_color * texture(base_texture, v_uv);
#ifdef VERTEX_COLOR
  o_color *= v_color;
#endif
}
