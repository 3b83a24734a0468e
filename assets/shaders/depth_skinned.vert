#version 300 es
// The sun's depth pass for skinned meshes (see skinned.vert).
precision highp float;

const int kMaxJoints = 48;

layout(location = 0) in vec3 a_position;
layout(location = 4) in uvec4 a_joints;
layout(location = 5) in vec4 a_weights;

uniform mat4 u_joints[kMaxJoints];
uniform mat4 u_model;  // holds the vertices that no joint carries
uniform mat4 u_lightViewProjection;

void main() {
#ifdef ONE_JOINT
  // Every vertex of this draw has its whole weight on its first joint.
  mat4 skin = u_joints[a_joints.x];
#else
  mat4 skin = a_weights.x * u_joints[a_joints.x] + a_weights.y * u_joints[a_joints.y] +
              a_weights.z * u_joints[a_joints.z] + a_weights.w * u_joints[a_joints.w] +
              (1.0 - dot(a_weights, vec4(1.0))) * u_model;
#endif
  gl_Position = u_lightViewProjection * skin * vec4(a_position, 1.0);
}
