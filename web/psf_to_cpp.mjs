// Reads a PSF console font (version 1 or 2, gzipped or not, with its Unicode table) and writes
// the C++ source of its 8x16 glyphs in code page 437 order, for the text screen of the page.
//   node psf_to_cpp.mjs FONT.psf[.gz] OUT.cpp
import { readFileSync, writeFileSync, renameSync } from 'node:fs';
import { gunzipSync } from 'node:zlib';

// Code page 437: the Unicode character of every byte (00h..1Fh as the VGA draws them).
const Cp437 = [
  0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
  0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
  0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
  ...Array.from({ length: 95 }, (_, i) => 0x20 + i), 0x2302,
  0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
  0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
  0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
  0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
  0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
  0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
  0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
  0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
  0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
  0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
  0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
];

function fail(message) {
  console.error(`psf_to_cpp: ${message}`);
  process.exit(1);
}

// The glyphs (each height bytes, one per row, 8 pixels wide) and the glyph of each character.
function readPsf(bytes) {
  let glyphCount, height, width, rowBytes, glyphBytes, offset, hasTable, table;
  if (bytes[0] === 0x36 && bytes[1] === 0x04) {
    const mode = bytes[2];
    glyphCount = mode & 0x01 ? 512 : 256;
    height = bytes[3];
    width = 8;
    glyphBytes = height;
    offset = 4;
    hasTable = (mode & 0x06) !== 0;
  } else if (bytes.readUInt32LE(0) === 0x864ab572) {
    offset = bytes.readUInt32LE(8);
    hasTable = (bytes.readUInt32LE(12) & 1) !== 0;
    glyphCount = bytes.readUInt32LE(16);
    glyphBytes = bytes.readUInt32LE(20);
    height = bytes.readUInt32LE(24);
    width = bytes.readUInt32LE(28);
  } else {
    fail('not a PSF font');
  }
  rowBytes = Math.ceil(width / 8);
  if (width !== 8 || height !== 16 || glyphBytes !== rowBytes * height) {
    fail(`the font is ${width}x${height}; the text screen needs 8x16`);
  }
  const glyphs = [];
  for (let g = 0; g < glyphCount; ++g) {
    glyphs.push(bytes.subarray(offset + g * glyphBytes, offset + (g + 1) * glyphBytes));
  }
  const glyphOf = new Map();
  if (!hasTable) fail('the font has no Unicode table');
  let at = offset + glyphCount * glyphBytes;
  const v1 = bytes[0] === 0x36;
  for (let g = 0; g < glyphCount && at < bytes.length; ++g) {
    // Each glyph's entry: its characters, then sequences after a separator, then a terminator.
    let inSequence = false;
    for (;;) {
      let code;
      if (v1) {
        code = bytes.readUInt16LE(at);
        at += 2;
        if (code === 0xffff) break;
        if (code === 0xfffe) { inSequence = true; continue; }
      } else {
        const lead = bytes[at];
        if (lead === 0xff) { ++at; break; }
        if (lead === 0xfe) { ++at; inSequence = true; continue; }
        const length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
        code = Buffer.from(bytes.subarray(at, at + length)).toString('utf8').codePointAt(0);
        at += length;
      }
      if (!inSequence && !glyphOf.has(code)) glyphOf.set(code, g);
    }
  }
  return { glyphs, glyphOf };
}

const [fontPath, outPath] = process.argv.slice(2);
if (!fontPath || !outPath) fail('usage: psf_to_cpp.mjs FONT.psf[.gz] OUT.cpp');
let bytes = readFileSync(fontPath);
if (bytes[0] === 0x1f && bytes[1] === 0x8b) bytes = gunzipSync(bytes);
const { glyphs, glyphOf } = readPsf(bytes);

// A character the font lacks shows as its replacement glyph, or as a blank cell.
const fallback = glyphOf.get(0xfffd);
const missing = [];
const rows = Cp437.map((code, byte) => {
  let glyph = glyphOf.get(code);
  if (glyph === undefined) {
    if (byte !== 0) missing.push(byte);
    glyph = byte === 0 ? glyphOf.get(0x20) : fallback;
  }
  const bits = glyph === undefined ? new Array(16).fill(0) : Array.from(glyphs[glyph]);
  return `    {${bits.map((b) => `0x${b.toString(16).padStart(2, '0')}`).join(', ')}},`;
});

const source = `// Made by web/psf_to_cpp.mjs from ${fontPath.split('/').pop()}: do not edit.
#include "platform/web/web_screen.h"

namespace kelvaro::platform::web {

const ConsoleFont VgaFont = {{
${rows.join('\n')}
}};

}  // namespace kelvaro::platform::web
`;
writeFileSync(`${outPath}.tmp`, source);
renameSync(`${outPath}.tmp`, outPath);
if (missing.length > 0) {
  console.log(`psf_to_cpp: ${missing.length} characters of code page 437 not in the font`);
}
