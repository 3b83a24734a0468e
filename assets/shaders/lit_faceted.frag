#version 300 es
// "Lumaveil/lit" on flat faces: the face's colour and sunlight come from the
// vertex shader (mesh_faceted.vert, skinned_faceted.vert); what is left per
// pixel is the shadow.
precision highp float;
precision highp sampler2DShadow;

flat in vec4 v_base;
flat in vec4 v_sun;
// NO_SHADOW: no shadow reaches this mesh this frame (see lit.frag).
#ifndef NO_SHADOW
in vec3 v_shadowCoord;
#endif

uniform vec3 u_emission;
uniform vec3 u_ambient;
uniform sampler2DShadow u_shadowMap;
uniform float u_shadowTexel;  // 1 / shadow map size; 0 turns shadows off
// Where this frame's casters are in the map (min xy, max xy): lit elsewhere.
uniform vec4 u_shadowArea;

layout(location = 0) out vec4 o_color;

float sunVisibility(float bias) {
#ifdef NO_SHADOW
  return 1.0;
#else
  if (u_shadowTexel <= 0.0) return 1.0;
  vec3 p = v_shadowCoord;
  if (any(lessThanEqual(p.xy, u_shadowArea.xy)) || any(greaterThanEqual(p.xy, u_shadowArea.zw)) ||
      p.z >= 1.0)
    return 1.0;
  // One tap of the linear compare filter, as lit.frag.
  return texture(u_shadowMap, vec3(p.xy, p.z - bias));
#endif
}

void main() {
  vec3 light = u_ambient + v_sun.rgb * sunVisibility(v_sun.w);
  o_color = vec4(v_base.rgb * light + u_emission, v_base.a);
}
