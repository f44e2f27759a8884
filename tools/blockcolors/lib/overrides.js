'use strict';
// Blocks the game draws as entities, whose block model carries only a particle texture:
// beds and banners take the colour of the matching wool, mob heads the top of the mob's
// head in its skin.

const headTop = [8, 0, 16, 8];

const heads = [
    [/^skeleton_(wall_)?skull$/, 'entity/skeleton/skeleton', headTop],
    [/^wither_skeleton_(wall_)?skull$/, 'entity/skeleton/wither_skeleton', headTop],
    [/^zombie_(wall_)?head$/, 'entity/zombie/zombie', headTop],
    [/^creeper_(wall_)?head$/, 'entity/creeper/creeper', headTop],
    [/^player_(wall_)?head$/, 'entity/player/wide/steve', headTop],
    [/^piglin_(wall_)?head$/, 'entity/piglin/piglin', [8, 0, 18, 8]],
    [/^dragon_(wall_)?head$/, 'entity/enderdragon/dragon', null],
];

// { sameAs: block } or { texture, rectangle } or null.
function overrideOf(name) {
    const woolen = /^(.+)_(bed|banner|wall_banner)$/.exec(name);
    if (woolen) return { sameAs: `${woolen[1]}_wool` };
    for (const [pattern, texture, rectangle] of heads) {
        if (pattern.test(name)) return { texture, rectangle };
    }
    return null;
}

module.exports = { overrideOf };
