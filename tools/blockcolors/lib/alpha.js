'use strict';
// How see-through a block is on the map: invisible blocks are fully transparent, water,
// ice, glass and the like are translucent (their texture's coverage, kept within 64..200),
// everything else is opaque.

const transparent = new Set([
    'air', 'cave_air', 'void_air', 'structure_void', 'barrier', 'light', 'moving_piston',
]);

function isTranslucent(name) {
    return /(^|_)glass(_pane)?$/.test(name) || name === 'glass_pane' ||
        ['water', 'bubble_column', 'ice', 'frosted_ice', 'slime_block', 'honey_block', 'nether_portal'].includes(name);
}

function isTransparent(name) {
    return transparent.has(name);
}

// The final colour of a block from its mean top view { r, g, b, alpha }.
function colorClass(name, view) {
    if (isTransparent(name)) return { r: 0, g: 0, b: 0, a: 0 };
    const a = isTranslucent(name) ? Math.min(200, Math.max(64, Math.round(view.alpha))) : 255;
    return { r: view.r, g: view.g, b: view.b, a };
}

module.exports = { colorClass, isTransparent };
