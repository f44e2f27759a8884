'use strict';
// Block states and block models of one assets folder: which models a block state shows,
// and each model with its parent chain resolved (textures merged, elements inherited).

function modelKey(reference) {
    return reference.replace(/^minecraft:/, '').replace(/^block\//, '');
}

function conditionHolds(condition, state) {
    if (condition.OR) return condition.OR.some((c) => conditionHolds(c, state));
    if (condition.AND) return condition.AND.every((c) => conditionHolds(c, state));
    return Object.entries(condition).every(([key, values]) =>
        String(values).split('|').includes(String(state[key])));
}

function variantMatches(variantKey, state) {
    if (variantKey === '' || variantKey === 'normal') return true;
    return variantKey.split(',').every((pair) => {
        const [key, value] = pair.split('=');
        return String(state[key]) === value;
    });
}

function first(model) {
    return Array.isArray(model) ? model[0] : model;
}

// The models shown for a block state: [{ model, x, y }].
function modelsOfState(blockState, state) {
    if (blockState.variants) {
        const keys = Object.keys(blockState.variants);
        const key = keys.find((k) => variantMatches(k, state)) ?? keys[0];
        return [first(blockState.variants[key])];
    }
    if (blockState.multipart) {
        return blockState.multipart
            .filter((part) => !part.when || conditionHolds(part.when, state))
            .map((part) => first(part.apply));
    }
    return [];
}

class ModelSet {
    constructor(models) {
        this.models = models;
        this.resolved = new Map();
    }

    // { textures, elements } with the parent chain applied, or null for an unknown model.
    resolve(reference) {
        const key = modelKey(reference);
        if (this.resolved.has(key)) return this.resolved.get(key);
        const model = this.models[key];
        let result = null;
        if (model) {
            const parent = model.parent ? this.resolve(model.parent) : null;
            result = {
                textures: { ...(parent ? parent.textures : {}), ...(model.textures || {}) },
                elements: model.elements || (parent ? parent.elements : null) || [],
            };
        }
        this.resolved.set(key, result);
        return result;
    }
}

// Follows "#variable" references to a texture name such as "minecraft:block/dirt".
function textureName(textures, reference) {
    let value = reference;
    for (let depth = 0; depth < 16 && value; depth++) {
        if (typeof value === 'object') value = value.sprite;
        if (typeof value !== 'string') return null;
        if (!value.startsWith('#')) return value;
        value = textures[value.slice(1)];
    }
    return null;
}

module.exports = { ModelSet, modelsOfState, textureName };
