'use strict';
// Biome tints of both editions, from minecraft-data (temperatures, downfall, numeric ids,
// the tint table) and the colour maps of minecraft-assets.
//
// Grass and foliage take the colour map's pixel at x = (1 - t) * 255, y = (1 - d * t) * 255
// (t the temperature, d the downfall, both clamped to 0-1), unless the tint table gives the
// biome a fixed colour (badlands, swamps, cherry grove, pale garden). Dark forest grass is
// the game's mix of the map's colour and the table's entry: ((map & FEFEFE) + entry) / 2.
// Dry foliage has no table: its own colour map, else the foliage map. Water colours are all
// fixed in the tables (older versions' tables for older biomes); biomes none lists take the
// plains water.

const path = require('path');
const fs = require('fs');
const { PNG } = require('pngjs');

const dataRoot = path.join(path.dirname(require.resolve('minecraft-data/package.json')), 'minecraft-data', 'data');
const dataPaths = require(path.join(dataRoot, 'dataPaths.json'));

function loadData(folder, file) {
    const full = path.join(dataRoot, folder, file);
    return fs.existsSync(full) ? JSON.parse(fs.readFileSync(full, 'utf8')) : null;
}

function versionNumbers(version) {
    return version.split('.').map(Number);
}

function olderFirst(p, q) {
    const a = versionNumbers(p), b = versionNumbers(q);
    for (let i = 0; i < Math.max(a.length, b.length); i++) if ((a[i] || 0) !== (b[i] || 0)) return (a[i] || 0) - (b[i] || 0);
    return 0;
}

// Release versions of an edition that have a biome list, oldest first.
function biomeVersions(edition) {
    return Object.keys(dataPaths[edition])
        .filter((v) => /^\d+\.\d+(\.\d+)?$/.test(v) && dataPaths[edition][v].biomes)
        .sort(olderFirst);
}

// Biome names of worlds before 1.18 whose fixed tint is that of a current biome.
const oldNameTints = {
    swamp_hills: 'swamp',
    badlands_plateau: 'badlands',
    wooded_badlands_plateau: 'badlands',
    modified_badlands_plateau: 'badlands',
    modified_wooded_badlands_plateau: 'badlands',
    dark_forest_hills: 'dark_forest',
};

// Bedrock keeps the numeric ids of old Java worlds for the biomes both had then (ids up to
// 167): its own names of those take the Java name of the same id. Its only later biome
// with a name of its own is listed here.
const lastSharedBedrockId = 167;
const bedrockAliases = { soulsand_valley: 'soul_sand_valley' };
// Bedrock biomes newer than the package's last table of the game's own ids.
const laterBedrockIds = { 192: 'cherry_grove', 193: 'pale_garden' };

class ColorMap {
    constructor(file) {
        this.png = fs.existsSync(file) ? PNG.sync.read(fs.readFileSync(file)) : null;
    }
    at(temperature, downfall) {
        const t = Math.min(Math.max(temperature, 0), 1);
        const d = Math.min(Math.max(downfall, 0), 1) * t;
        const x = Math.floor((1 - t) * 255);
        const y = Math.floor((1 - d) * 255);
        const i = (y * this.png.width + x) * 4;
        return (this.png.data[i] << 16) | (this.png.data[i + 1] << 8) | this.png.data[i + 2];
    }
}

// Name -> fixed colour (low 24 bits) of one list of the tint table.
function fixedTints(list) {
    const fixed = new Map();
    for (const entry of list.data) if (entry.color !== 0) for (const key of entry.keys) fixed.set(key, entry.color & 0xffffff);
    return fixed;
}

// The water colour of every biome any version's tint table lists, the newest winning: biomes
// of older worlds (deep warm ocean, ...) keep theirs.
function allWaterTints() {
    const water = new Map();
    for (const version of biomeVersions('pc')) {
        const tintFolder = dataPaths.pc[version].tints;
        const table = tintFolder && loadData(tintFolder, 'tints.json');
        if (table) for (const [name, color] of fixedTints(table.water)) water.set(name, color);
    }
    return water;
}

// Every Java biome name with its climate: the newest temperature, the newest downfall.
function javaClimates() {
    const climates = new Map();
    for (const version of biomeVersions('pc')) {
        for (const biome of loadData(dataPaths.pc[version].biomes, 'biomes.json') || []) {
            const known = climates.get(biome.name) || { downfall: null };
            known.temperature = biome.temperature;
            if (typeof biome.rainfall === 'number') known.downfall = biome.rainfall;
            climates.set(biome.name, known);
        }
    }
    return climates;
}

// Numeric ids of Java worlds before 1.18 -> names (the newest such version's names).
function javaIds() {
    const ids = new Map();
    for (const version of biomeVersions('pc').filter((v) => olderFirst(v, '1.18') < 0))
        for (const biome of loadData(dataPaths.pc[version].biomes, 'biomes.json') || []) ids.set(biome.id, biome.name);
    return ids;
}

// Bedrock's numeric ids -> Java names. Only the tables that number biomes as the game does
// (plains is 1) are read; the newest ones number them alphabetically.
function bedrockIds(javaNames, javaIdNames) {
    const ids = new Map();
    const unmapped = [];
    for (const version of biomeVersions('bedrock')) {
        const list = loadData(dataPaths.bedrock[version].biomes, 'biomes.json') || [];
        const plains = list.find((b) => b.name === 'plains');
        if (!plains || plains.id !== 1) continue;
        for (const biome of list) ids.set(biome.id, biome.name);
    }
    for (const [id, name] of Object.entries(laterBedrockIds)) ids.set(Number(id), name);
    const mapped = new Map();
    for (const [id, name] of ids) {
        let java = javaNames.has(name) ? name : bedrockAliases[name];
        if (!java && id <= lastSharedBedrockId) java = javaIdNames.get(id);
        if (java) mapped.set(id, java);
        else unmapped.push(`${id} ${name}`);
    }
    return { ids: mapped, unmapped };
}

function load(newestAssets) {
    const versions = Object.keys(dataPaths.pc);
    const table = loadData(dataPaths.pc[versions[versions.length - 1]].tints, 'tints.json');
    const maps = {
        grass: new ColorMap(path.join(newestAssets.root, 'colormap', 'grass.png')),
        foliage: new ColorMap(path.join(newestAssets.root, 'colormap', 'foliage.png')),
        dryFoliage: new ColorMap(path.join(newestAssets.root, 'colormap', 'dry_foliage.png')),
    };
    if (!maps.dryFoliage.png) maps.dryFoliage = maps.foliage;
    const fixed = { grass: fixedTints(table.grass), foliage: fixedTints(table.foliage), water: allWaterTints() };
    const plainsWater = fixed.water.get('plains');

    const climates = javaClimates();
    const withoutDownfall = [];
    const biomes = new Map();
    for (const [name, climate] of climates) {
        const tintName = oldNameTints[name] || name;
        let downfall = climate.downfall;
        if (downfall === null) {
            withoutDownfall.push(name);
            downfall = 0.5;
        }
        const fromMap = (kind) => maps[kind].at(climate.temperature, downfall);
        let grass = fixed.grass.has(tintName) ? fixed.grass.get(tintName) : fromMap('grass');
        if (tintName === 'dark_forest') grass = (((fromMap('grass') & 0xfefefe) + fixed.grass.get('dark_forest')) >> 1) & 0xffffff;
        biomes.set(name, {
            grass,
            foliage: fixed.foliage.has(tintName) ? fixed.foliage.get(tintName) : fromMap('foliage'),
            dryFoliage: fromMap('dryFoliage'),
            water: fixed.water.has(tintName) ? fixed.water.get(tintName) : plainsWater,
        });
    }
    const java = javaIds();
    const bedrock = bedrockIds(climates, java);
    return { biomes, javaIds: java, bedrockIds: bedrock.ids, unmapped: bedrock.unmapped, withoutDownfall };
}

module.exports = { load };
