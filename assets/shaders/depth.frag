#version 300 es
// Depth only: the colour is never stored.
precision mediump float;

layout(location = 0) out vec4 o_color;

void main() { o_color = vec4(1.0); }
