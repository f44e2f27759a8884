'use strict';
// Block names from minecraft-data: every Java block of the flattened era (1.13 and later,
// so that chunks saved by older versions find their names too), every Bedrock block of
// every listed version, and the numeric ids 0-255 of Java worlds from before 1.13.

const path = require('path');

const dataRoot = path.join(path.dirname(require.resolve('minecraft-data/package.json')), 'minecraft-data', 'data');
const dataPaths = require(path.join(dataRoot, 'dataPaths.json'));

function load(relative) {
    return require(path.join(dataRoot, relative));
}

// Distinct folders of one kind of file, newest version first.
function folders(edition, kind) {
    const seen = [];
    for (const paths of Object.values(dataPaths[edition]).reverse()) {
        if (paths[kind] && !seen.includes(paths[kind])) seen.push(paths[kind]);
    }
    return seen;
}

function stateProperties(block, stateIndex) {
    const properties = {};
    const states = block.states || [];
    for (let i = states.length - 1; i >= 0; i--) {
        const state = states[i];
        const values = state.values || (state.type === 'bool' ? ['true', 'false'] : []);
        const count = state.num_values || values.length || 1;
        properties[state.name] = values[stateIndex % count];
        stateIndex = Math.floor(stateIndex / count);
    }
    return properties;
}

const flattenedJava = folders('pc', 'blocks').filter((folder) => {
    const [major, minor] = folder.replace('pc/', '').split('.').map(Number);
    return major > 1 || minor >= 13;
});

const javaBlocks = new Map(); // name -> block record of the newest version that has it
for (const folder of flattenedJava) {
    for (const block of load(`${folder}/blocks.json`)) {
        if (!javaBlocks.has(block.name)) javaBlocks.set(block.name, block);
    }
}

const javaData = {
    allNames: () => [...javaBlocks.keys()],
    isKnown: (name) => javaBlocks.has(name),
    defaultProperties(name) {
        const block = javaBlocks.get(name);
        if (!block || block.defaultState === undefined) return null;
        return stateProperties(block, block.defaultState - block.minStateId);
    },
};

// Bedrock worlds store block names since 1.2.13; the lists of older versions hold
// display names that no world contains.
const bedrockNames = [];
for (const folder of folders('bedrock', 'blocks').filter((f) => !/^bedrock\/(0\.|1\.0$)/.test(f))) {
    for (const block of load(`${folder}/blocks.json`)) {
        if (!bedrockNames.includes(block.name)) bedrockNames.push(block.name);
    }
}

// Bedrock name -> Java state text. Old Bedrock names hold many blocks in their states
// (wool colours, log kinds); the renderer does not read states, so each name takes its
// first listed state that is upright where the block has an axis (a tree's logs stand
// upright) and alive where it can die (coral).
const bedrockToJava = new Map();
for (const folder of folders('bedrock', 'blocksB2J')) {
    for (const [bedrockState, javaState] of Object.entries(load(`${folder}/blocksB2J.json`))) {
        const name = bedrockState.replace(/^minecraft:/, '').replace(/\[.*$/, '');
        const unusual = /axis=[xz]/.test(javaState) || /^(minecraft:)?dead_/.test(javaState);
        const known = bedrockToJava.get(name);
        if (!known || (known.unusual && !unusual)) bedrockToJava.set(name, { state: javaState, unusual });
    }
}

// Bedrock blocks that have no Java state in the tables but look like a Java block.
const bedrockAliases = {
    invisible_bedrock: 'barrier',
    invisibleBedrock: 'barrier',
    deprecated_purpur_block_1: 'purpur_block',
    deprecated_purpur_block_2: 'purpur_block',
    deprecated_anvil: 'anvil',
    glowingobsidian: 'obsidian',
    underwater_torch: 'torch',
    colored_torch_red: 'torch',
    colored_torch_blue: 'torch',
    colored_torch_green: 'torch',
    colored_torch_purple: 'torch',
    colored_torch_rg: 'torch',
    colored_torch_bp: 'torch',
    mangrove_propagule_hanging: 'mangrove_propagule',
    frog_egg: 'frogspawn',
};

function parseJavaState(text) {
    const match = /^(?:minecraft:)?([^\[]+)(?:\[(.*)\])?$/.exec(text);
    const properties = {};
    for (const pair of (match[2] || '').split(',')) {
        const [key, value] = pair.split('=');
        if (key) properties[key] = value;
    }
    return { name: match[1], properties };
}

// Bedrock-only spellings of Java blocks.
function bedrockStems(name) {
    const stems = [];
    const hard = /^hard_(.+)$/.exec(name);
    if (hard) stems.push(hard[1]);
    const shaped = /^(.+?)_(double_slab|slab|stairs|wall|fence|fence_gate)$/.exec(name);
    if (shaped) stems.push(shaped[1], shaped[1] + 's', shaped[1] + '_block');
    const numbered = /^(.+?)_?\d+$/.exec(name);
    if (numbered) stems.push(numbered[1]);
    return stems;
}

const bedrockData = {
    allNames: () => bedrockNames,
    // The Java state whose colour a Bedrock block takes, or null.
    javaStateOf(name, isJava, depth = 0) {
        if (isJava(name)) return { name, properties: null };
        if (bedrockToJava.has(name)) return parseJavaState(bedrockToJava.get(name).state);
        if (bedrockAliases[name]) return { name: bedrockAliases[name], properties: null };
        if (depth > 2) return null;
        for (const stem of bedrockStems(name)) {
            const state = bedrockData.javaStateOf(stem, isJava, depth + 1);
            if (state) return state;
        }
        return null;
    },
};

// [{ id, data, state }] for ids 0-255, Java meaning (Bedrock ids differ for some blocks).
function legacyJavaKeys() {
    const keys = [];
    for (const [key, state] of Object.entries(load('pc/common/legacy.json').blocks)) {
        const [id, data] = key.split(':').map(Number);
        if (id >= 0 && id <= 255) keys.push({ id, data, state });
    }
    keys.sort((p, q) => p.id - q.id || p.data - q.data);
    return keys;
}

module.exports = { javaData, bedrockData, legacyJavaKeys, parseJavaState };
