'use strict';
// Paints the view from above of a block's models into a 16x16 canvas. Each element shows
// its upward face; a model turned on its side (a rotation about x) shows the face that
// the rotation brings up. Higher faces cover lower ones; transparent texels cover nothing.

const { textureName } = require('./models');
const { meanColor } = require('./textures');

// For each x rotation: the face that ends up on top, the two element axes it spans in the
// top view, its height after the rotation, and its default UV rectangle.
const faceOnTop = {
    0: { face: 'up', axes: [0, 2], height: (f, t) => t[1], uv: (f, t) => [f[0], f[2], t[0], t[2]] },
    90: { face: 'south', axes: [0, 1], height: (f, t) => t[2], uv: (f, t) => [f[0], 16 - t[1], t[0], 16 - f[1]] },
    180: { face: 'down', axes: [0, 2], height: (f, t) => 16 - f[1], uv: (f, t) => [f[0], 16 - t[2], t[0], 16 - f[2]] },
    270: { face: 'north', axes: [0, 1], height: (f, t) => 16 - f[2], uv: (f, t) => [16 - t[0], 16 - t[1], 16 - f[0], 16 - f[1]] },
};

function multiply(color, tint) {
    if (!tint) return color;
    return { r: (color.r * tint.r) / 255, g: (color.g * tint.g) / 255, b: (color.b * tint.b) / 255 };
}

function topFaces(model, rotationX) {
    const rule = faceOnTop[((rotationX || 0) % 360 + 360) % 360] || faceOnTop[0];
    const faces = [];
    for (const element of model.elements) {
        const face = element.faces && element.faces[rule.face];
        if (!face) continue;
        faces.push({
            face,
            textures: model.textures,
            from: [element.from[rule.axes[0]], element.from[rule.axes[1]]],
            to: [element.to[rule.axes[0]], element.to[rule.axes[1]]],
            height: rule.height(element.from, element.to),
            uv: face.uv || rule.uv(element.from, element.to),
        });
    }
    return faces;
}

function paint(canvas, item, texture, tint) {
    const [a0, b0] = item.from;
    const [a1, b1] = item.to;
    if (a1 - a0 <= 0 || b1 - b0 <= 0) return;
    const [u1, v1, u2, v2] = item.uv;
    for (let row = Math.max(0, Math.floor(b0)); row < Math.min(16, Math.ceil(b1)); row++) {
        for (let col = Math.max(0, Math.floor(a0)); col < Math.min(16, Math.ceil(a1)); col++) {
            const u = u1 + ((col + 0.5 - a0) / (a1 - a0)) * (u2 - u1);
            const v = v1 + ((row + 0.5 - b0) / (b1 - b0)) * (v2 - v1);
            const tx = Math.min(texture.width - 1, Math.max(0, Math.floor((u / 16) * texture.width)));
            const ty = Math.min(texture.height - 1, Math.max(0, Math.floor((v / 16) * texture.height)));
            const i = (ty * texture.width + tx) * 4;
            const a = texture.pixels[i + 3];
            if (a === 0) continue;
            const color = multiply({ r: texture.pixels[i], g: texture.pixels[i + 1], b: texture.pixels[i + 2] },
                item.face.tintindex !== undefined ? tint : null);
            canvas[row * 16 + col] = { ...color, a };
        }
    }
}

function canvasMean(canvas) {
    let r = 0, g = 0, b = 0, weight = 0;
    for (const texel of canvas) {
        if (!texel) continue;
        r += texel.r * texel.a;
        g += texel.g * texel.a;
        b += texel.b * texel.a;
        weight += texel.a;
    }
    if (weight === 0) return null;
    return { r: r / weight, g: g / weight, b: b / weight, alpha: weight / canvas.length };
}

function textureMean(textures, reference, folder, tint) {
    const name = textureName(textures, reference);
    const texture = name && folder.get(name);
    const mean = texture && meanColor(texture);
    return mean ? { ...multiply(mean, tint), alpha: mean.alpha } : null;
}

// The mean top colour of resolved models [{ model, x }]: { r, g, b, alpha } (alpha is the
// mean coverage of the 16x16 view), or null when no texture can be found. Without any
// upward face (crossed plants) the first face's texture stands in, then the particle
// texture, tinted when the block has a tint.
function topColor(placed, folder, tint) {
    const faces = placed.flatMap(({ model, x }) => topFaces(model, x));
    faces.sort((p, q) => p.height - q.height);
    const canvas = new Array(256).fill(null);
    for (const item of faces) {
        const name = textureName(item.textures, item.face.texture);
        const texture = name && folder.get(name);
        if (texture) paint(canvas, item, texture, tint);
    }
    const painted = canvasMean(canvas);
    if (painted) return painted;
    for (const { model } of placed) {
        for (const element of model.elements) {
            const face = Object.values(element.faces || {})[0];
            if (!face) continue;
            const mean = textureMean(model.textures, face.texture, folder, face.tintindex !== undefined ? tint : null);
            if (mean) return mean;
        }
    }
    for (const { model } of placed) {
        // Particle-only models (water, lava, entity-drawn blocks) carry no tint index, but
        // the game still tints water.
        const mean = textureMean(model.textures, '#particle', folder, tint);
        if (mean) return mean;
    }
    return null;
}

module.exports = { topColor };
