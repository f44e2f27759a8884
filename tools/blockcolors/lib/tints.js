'use strict';
// Biome tints of a temperate (plains) biome, as the game computes them: grass and foliage
// from their colour maps at temperature 0.8 and downfall 0.4, water and the constant tints
// (birch, spruce, lily pad, stems) and redstone wire from minecraft-data's tint table.

const path = require('path');
const fs = require('fs');
const { PNG } = require('pngjs');

const temperature = 0.8;
const downfall = 0.4;

const grassTinted = new Set([
    'grass_block', 'short_grass', 'grass', 'tall_grass', 'fern', 'large_fern', 'potted_fern',
    'sugar_cane', 'pink_petals', 'bush', 'wildflowers',
]);
const foliageTinted = new Set([
    'oak_leaves', 'jungle_leaves', 'acacia_leaves', 'dark_oak_leaves', 'mangrove_leaves', 'vine',
]);
const dryFoliageTinted = new Set(['leaf_litter']);
const waterTinted = new Set(['water', 'bubble_column', 'water_cauldron']);

function unpack(color) {
    return { r: (color >> 16) & 0xff, g: (color >> 8) & 0xff, b: color & 0xff };
}

function colormapPixel(version, name) {
    const file = path.join(version.root, 'colormap', name + '.png');
    if (!fs.existsSync(file)) return null;
    const png = PNG.sync.read(fs.readFileSync(file));
    const t = Math.min(Math.max(temperature, 0), 1);
    const d = Math.min(Math.max(downfall, 0), 1) * t;
    const x = Math.floor((1 - t) * 255);
    const y = Math.floor((1 - d) * 255);
    const i = (y * png.width + x) * 4;
    return { r: png.data[i], g: png.data[i + 1], b: png.data[i + 2] };
}

function biomeTint(table, biome) {
    const entry = table.data.find((e) => e.keys.includes(biome));
    return entry ? unpack(entry.color) : unpack(table.default);
}

function load(newestAssets) {
    const data = require('minecraft-data/minecraft-data/data/dataPaths.json');
    const versions = Object.keys(data.pc);
    const tintPath = data.pc[versions[versions.length - 1]].tints;
    const table = require(`minecraft-data/minecraft-data/data/${tintPath}/tints.json`);
    const constant = new Map();
    for (const entry of table.constant.data) for (const key of entry.keys) constant.set(key, unpack(entry.color));
    const redstone = new Map();
    for (const entry of table.redstone.data) for (const key of entry.keys) redstone.set(String(key), unpack(entry.color));
    return {
        grass: colormapPixel(newestAssets, 'grass'),
        foliage: colormapPixel(newestAssets, 'foliage'),
        dryFoliage: colormapPixel(newestAssets, 'dry_foliage') || colormapPixel(newestAssets, 'foliage'),
        water: biomeTint(table.water, 'plains'),
        constant,
        redstone,
    };
}

// The biome colour the game tints `name` with ('grass', 'foliage', 'dry_foliage', 'water'),
// or null for blocks not tinted or tinted with a constant.
function tintClassOf(tints, name) {
    if (tints.constant.has(name) || name === 'redstone_wire') return null;
    if (grassTinted.has(name)) return 'grass';
    if (foliageTinted.has(name)) return 'foliage';
    if (dryFoliageTinted.has(name)) return 'dry_foliage';
    if (waterTinted.has(name)) return 'water';
    return null;
}

// The tint multiplied into the faces of `name` that carry a tint index, or null.
function tintOf(tints, name, state) {
    if (tints.constant.has(name)) return tints.constant.get(name);
    if (name === 'redstone_wire') return tints.redstone.get(String(state.power || 0));
    if (grassTinted.has(name)) return tints.grass;
    if (foliageTinted.has(name)) return tints.foliage;
    if (dryFoliageTinted.has(name)) return tints.dryFoliage;
    if (waterTinted.has(name)) return tints.water;
    return null;
}

module.exports = { load, tintOf, tintClassOf };
