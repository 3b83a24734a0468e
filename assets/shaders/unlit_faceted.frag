#version 300 es
// "Lumaveil/unlit" on flat faces: the face's colour, worked out by the
// vertex shader (mesh_faceted.vert, skinned_faceted.vert).
precision mediump float;

flat in vec4 v_base;

layout(location = 0) out vec4 o_color;

void main() { o_color = v_base; }
