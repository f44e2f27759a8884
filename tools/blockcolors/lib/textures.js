'use strict';
// Reads the PNG textures of one assets folder as RGBA pixel arrays. Animated textures are
// vertical strips of square frames: only the first frame is kept.

const fs = require('fs');
const path = require('path');
const { PNG } = require('pngjs');

class TextureFolder {
    constructor(root) {
        this.root = root;
        this.cache = new Map();
    }

    // `reference` is a texture name such as "minecraft:block/dirt" or "block/dirt".
    // Returns { size, pixels } (size x size RGBA bytes) or null when there is no such file.
    get(reference) {
        const relative = reference.replace(/^minecraft:/, '');
        if (!this.cache.has(relative)) this.cache.set(relative, this.read(relative));
        return this.cache.get(relative);
    }

    read(relative) {
        const candidates = [relative, relative.replace(/^block\//, 'blocks/')];
        for (const candidate of candidates) {
            const file = path.join(this.root, candidate + '.png');
            if (!fs.existsSync(file)) continue;
            const png = PNG.sync.read(fs.readFileSync(file));
            return { width: png.width, height: Math.min(png.height, png.width), pixels: png.data };
        }
        return null;
    }
}

// Alpha-weighted mean colour of the rectangle [x0, x1) x [y0, y1) of a texture, in texture
// pixels; the whole texture when no rectangle is given.
function meanColor(texture, rectangle) {
    const [x0, y0, x1, y1] = rectangle || [0, 0, texture.width, texture.height];
    let r = 0, g = 0, b = 0, weight = 0, count = 0;
    for (let y = y0; y < y1; y++) {
        for (let x = x0; x < x1; x++) {
            const i = (y * texture.width + x) * 4;
            const a = texture.pixels[i + 3];
            r += texture.pixels[i] * a;
            g += texture.pixels[i + 1] * a;
            b += texture.pixels[i + 2] * a;
            weight += a;
            count++;
        }
    }
    if (weight === 0) return null;
    return { r: r / weight, g: g / weight, b: b / weight, alpha: weight / count };
}

module.exports = { TextureFolder, meanColor };
