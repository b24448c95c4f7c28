// Splash background: slow drifting colour bands behind a soft vignette.
// Float uniforms in order: 0 time in seconds, 1 width and 2 height of the canvas in logical pixels.
// vFragCoord: the fragment's position in logical pixels from the bottom-left corner (from the vertex stage).
// No #version line: GLSL 1.10 on desktop OpenGL, GLSL ES 1.00 on OpenGL ES.
#ifdef GL_ES
precision mediump float;
#endif

uniform float uTime;
uniform float uWidth;
uniform float uHeight;

varying vec2 vFragCoord;

void main() {
    vec2 size = vec2(max(uWidth, 1.0), max(uHeight, 1.0));
    vec2 uv = vFragCoord / size;
    vec2 p = (vFragCoord - 0.5 * size) / min(size.x, size.y);

    float t = uTime * 0.25;
    float wave = sin(p.x * 3.0 + t * 2.0) + sin(p.y * 4.0 - t * 1.5) + sin(length(p) * 6.0 - t * 3.0);
    vec3 deep = vec3(0.02, 0.03, 0.08);
    vec3 blue = vec3(0.24, 0.42, 0.91);
    vec3 cyan = vec3(0.0, 0.82, 0.88);
    vec3 colour = mix(deep, blue, 0.5 + 0.25 * wave);
    colour = mix(colour, cyan, 0.15 * smoothstep(0.6, 1.0, sin(wave + t)));

    float vignette = smoothstep(1.2, 0.2, length(uv - 0.5) * 1.6);
    gl_FragColor = vec4(colour * vignette, 1.0);
}
