#version 300 es
// Skinned meshes made of flat faces: skinned as skinned.vert does, shaded
// once per face as mesh_faceted.vert does.
precision highp float;

const int kMaxJoints = 48;

layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
#ifdef VERTEX_COLOR
layout(location = 3) in vec4 a_color;
#endif
layout(location = 4) in uvec4 a_joints;
layout(location = 5) in vec4 a_weights;

uniform mat4 u_joints[kMaxJoints];
uniform mat4 u_model;  // holds the vertices that no joint carries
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
#ifdef ONE_JOINT
  // Every vertex of this draw has its whole weight on its first joint.
  mat4 skin = u_joints[a_joints.x];
#else
  mat4 skin = a_weights.x * u_joints[a_joints.x] + a_weights.y * u_joints[a_joints.y] +
              a_weights.z * u_joints[a_joints.z] + a_weights.w * u_joints[a_joints.w] +
              (1.0 - dot(a_weights, vec4(1.0))) * u_model;
#endif
  vec4 world = skin * vec4(a_position, 1.0);
  v_base = base_color * texture(base_texture, a_uv);
#ifdef VERTEX_COLOR
  v_base *= a_color;
#endif
  float facing = dot(normalize(mat3(skin) * a_normal), u_sunDirection);
  v_sun = vec4(u_sunColor * max(facing, 0.0), 0.0015 + 0.003 * (1.0 - clamp(facing, 0.0, 1.0)));
#ifndef NO_SHADOW
  v_shadowCoord = (u_lightViewProjection * world).xyz * 0.5 + 0.5;
#endif
  gl_Position = u_viewProjection * world;
}
