#version 300 es
// "Lumaveil/trail": an afterimage copy. The texture shows through at the
// copy's "alpha"; towards the silhouette a fresnel rim adds
// "color_fresnel_emission". Drawn blended over the scene, without writing depth.
precision highp float;

in vec3 v_worldPosition;
in vec3 v_normal;
in vec2 v_uv;
#ifdef VERTEX_COLOR
in vec4 v_color;
#endif
in vec3 v_shadowCoord;

uniform sampler2D main_texture;
uniform vec4 color_fresnel_emission;
uniform float alpha;
uniform vec3 u_cameraPosition;

layout(location = 0) out vec4 o_color;

void main() {
  vec3 n = normalize(v_normal);
  vec3 toEye = normalize(u_cameraPosition - v_worldPosition);
  float rim = pow(1.0 - clamp(abs(dot(n, toEye)), 0.0, 1.0), 3.0);
  vec4 base = texture(main_texture, v_uv);
#ifdef VERTEX_COLOR
  base *= v_color;
#endif
  vec3 colour = base.rgb + color_fresnel_emission.rgb * color_fresnel_emission.a * rim;
  o_color = vec4(min(colour, vec3(1.0)), clamp(alpha, 0.0, 1.0) * base.a);
}
