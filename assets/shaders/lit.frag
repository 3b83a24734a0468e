#version 300 es
// "Lumaveil/lit": base colour (times its texture, and its vertex colour when
// the mesh has one: VERTEX_COLOR) under a
// sun with a shadow map and an ambient term, plus an emission colour.
precision highp float;
precision highp sampler2DShadow;

in vec3 v_worldPosition;
in vec3 v_normal;
in vec2 v_uv;
#ifdef VERTEX_COLOR
in vec4 v_color;
#endif
// NO_SHADOW: no caster's shadow reaches this mesh this frame, so the map
// is not read at all (llvmpipe fetches it even for pixels a branch skips).
#ifndef NO_SHADOW
in vec3 v_shadowCoord;
#endif

uniform sampler2D base_texture;
uniform vec4 base_color;
uniform vec3 u_emission;
uniform vec3 u_sunDirection;  // towards the sun, unit length
uniform vec3 u_sunColor;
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
  // One tap: the linear compare filter already blends the four nearest
  // texels, which softens the edge at a quarter of the cost of four taps.
  return texture(u_shadowMap, vec3(p.xy, p.z - bias));
#endif
}

void main() {
  vec4 base = base_color * texture(base_texture, v_uv);
#ifdef VERTEX_COLOR
  base *= v_color;
#endif
  vec3 n = normalize(v_normal);
  float facing = dot(n, u_sunDirection);
  float diffuse = max(facing, 0.0);
  float bias = 0.0015 + 0.003 * (1.0 - clamp(facing, 0.0, 1.0));
  vec3 light = u_ambient + u_sunColor * diffuse * sunVisibility(bias);
  o_color = vec4(base.rgb * light + u_emission, base.a);
}
