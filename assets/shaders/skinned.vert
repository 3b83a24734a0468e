#version 300 es
// Skinned meshes: each vertex follows up to four joints of its skeleton.
// u_joints already carries each joint's world pose times its inverse bind
// matrix, so the skinned position comes out in world space; a vertex with
// no weight follows the renderer's own object.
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
#ifdef ONE_JOINT
  // Every vertex of this draw has its whole weight on its first joint.
  mat4 skin = u_joints[a_joints.x];
#else
  mat4 skin = a_weights.x * u_joints[a_joints.x] + a_weights.y * u_joints[a_joints.y] +
              a_weights.z * u_joints[a_joints.z] + a_weights.w * u_joints[a_joints.w] +
              (1.0 - dot(a_weights, vec4(1.0))) * u_model;
#endif
  vec4 world = skin * vec4(a_position, 1.0);
  v_worldPosition = world.xyz;
  v_normal = mat3(skin) * a_normal;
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
