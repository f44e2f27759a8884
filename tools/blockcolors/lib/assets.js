'use strict';
// One version folder of minecraft-assets: its block states, models and textures.

const fs = require('fs');
const path = require('path');
const { ModelSet, modelsOfState } = require('./models');
const { TextureFolder, meanColor } = require('./textures');
const { topColor } = require('./topView');

const dataRoot = path.join(path.dirname(require.resolve('minecraft-assets/package.json')), 'minecraft-assets', 'data');

function versionNumbers(version) {
    return version.split('.').map(Number);
}

function newerFirst(p, q) {
    const a = versionNumbers(p), b = versionNumbers(q);
    for (let i = 0; i < Math.max(a.length, b.length); i++) {
        if ((a[i] || 0) !== (b[i] || 0)) return (b[i] || 0) - (a[i] || 0);
    }
    return 0;
}

class AssetVersion {
    // Every version from the flattening (1.13) on that has block states, newest first.
    static all() {
        return fs.readdirSync(dataRoot)
            .filter((v) => /^\d/.test(v) && fs.existsSync(path.join(dataRoot, v, 'blocks_states.json')))
            .filter((v) => newerFirst(v, '1.13') <= 0)
            .sort(newerFirst)
            .map((v) => new AssetVersion(v));
    }

    constructor(version) {
        this.version = version;
        this.root = path.join(dataRoot, version);
        this.states = JSON.parse(fs.readFileSync(path.join(this.root, 'blocks_states.json'), 'utf8'));
        this.models = new ModelSet(JSON.parse(fs.readFileSync(path.join(this.root, 'blocks_models.json'), 'utf8')));
        this.textures = new TextureFolder(this.root);
    }

    hasBlock(name) {
        return Object.prototype.hasOwnProperty.call(this.states, name);
    }

    // Mean colour of the block state seen from above, or null.
    topColor(name, state, tint) {
        const placed = modelsOfState(this.states[name], state)
            .map((entry) => ({ model: this.models.resolve(entry.model), x: entry.x || 0 }))
            .filter((entry) => entry.model);
        return placed.length ? topColor(placed, this.textures, tint) : null;
    }

    // Mean colour of (part of) one texture, such as an entity skin.
    textureColor(reference, rectangle, tint) {
        const texture = this.textures.get(reference);
        const mean = texture && meanColor(texture, rectangle);
        if (!mean || !tint) return mean;
        return { r: (mean.r * tint.r) / 255, g: (mean.g * tint.g) / 255, b: (mean.b * tint.b) / 255, alpha: mean.alpha };
    }
}

module.exports = { AssetVersion };
