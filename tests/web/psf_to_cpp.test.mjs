// The font reader of the web build: PSF 1 and 2, gzipped or not, glyphs found through the
// Unicode table and put in code page 437 order, and the fonts it cannot use refused.
//   node --test psf_to_cpp.test.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

const tool = join(dirname(fileURLToPath(import.meta.url)), '../../web/psf_to_cpp.mjs');
const scratch = mkdtempSync(join(tmpdir(), 'kelvaro-psf-'));
process.on('exit', () => rmSync(scratch, { recursive: true, force: true }));

// Glyph g of the test fonts: every row g * 16 + row, so each row says where it came from.
const glyph = (g, height = 16) => Array.from({ length: height }, (_, row) => (g * 16 + row) & 0xff);

// PSF 2 with the characters of each glyph in its Unicode table (UTF-8, 0xFF ends a glyph).
function psf2(characters, { height = 16, width = 8, table = true } = {}) {
  const header = Buffer.alloc(32);
  header.writeUInt32LE(0x864ab572, 0);
  header.writeUInt32LE(0, 4);
  header.writeUInt32LE(32, 8);
  header.writeUInt32LE(table ? 1 : 0, 12);
  header.writeUInt32LE(characters.length, 16);
  header.writeUInt32LE(height * Math.ceil(width / 8), 20);
  header.writeUInt32LE(height, 24);
  header.writeUInt32LE(width, 28);
  const glyphs = Buffer.from(characters.flatMap((_, g) => glyph(g, height)));
  const entries = characters.map((list) =>
    Buffer.concat([Buffer.from(String.fromCodePoint(...list), 'utf8'), Buffer.from([0xff])]));
  return Buffer.concat([header, glyphs, ...(table ? entries : [])]);
}

// PSF 1, 256 glyphs, with its table of 16-bit characters (0xFFFF ends a glyph).
function psf1(characters) {
  const glyphs = Array.from({ length: 256 }, (_, g) => glyph(g)).flat();
  const table = [];
  for (let g = 0; g < 256; ++g) {
    for (const c of characters[g] || []) table.push(c & 0xff, c >> 8);
    table.push(0xff, 0xff);
  }
  return Buffer.from([0x36, 0x04, 0x02, 16, ...glyphs, ...table]);
}

function convert(font, name = 'font.psf') {
  const input = join(scratch, name);
  const output = join(scratch, `${name}.cpp`);
  writeFileSync(input, font);
  const run = spawnSync(process.execPath, [tool, input, output], { encoding: 'utf8' });
  if (run.status !== 0) return { status: run.status, error: run.stderr };
  // The 256 rows of the table, as arrays of numbers.
  const rows = [...readFileSync(output, 'utf8').matchAll(/^ {4}\{([^}]*)\},$/gm)]
    .map((m) => m[1].split(', ').map(Number));
  return { status: 0, rows, note: run.stdout };
}

test('glyphs come in code page 437 order through the Unicode table', () => {
  // Glyph 0 is the space, 1 the letter A, 2 the replacement character, 3 a light shade (B0h)
  // that also stands for a second character, 4 the smiley of byte 01h.
  const font = psf2([[0x20], [0x41], [0xfffd], [0x2591, 0x2592], [0x263a]]);
  const cases = [
    { what: 'a letter', file: 'a.psf', font },
    { what: 'a gzipped font', file: 'a.psf.gz', font: gzipSync(font) },
  ];
  for (const c of cases) {
    const { status, rows, error } = convert(c.font, c.file);
    assert.equal(status, 0, `${c.what}: ${error}`);
    assert.equal(rows.length, 256, c.what);
    assert.deepEqual(rows[0x41], glyph(1), `${c.what}: A`);
    assert.deepEqual(rows[0xb0], glyph(3), `${c.what}: the light shade`);
    assert.deepEqual(rows[0xb1], glyph(3), `${c.what}: a glyph's second character`);
    assert.deepEqual(rows[0x01], glyph(4), `${c.what}: the smiley of byte 01h`);
    assert.deepEqual(rows[0x42], glyph(2), `${c.what}: a missing B shows the replacement glyph`);
    assert.deepEqual(rows[0x00], glyph(0), `${c.what}: byte 00h is blank, as the space`);
  }
});

test('PSF 1 fonts are read through their 16-bit table', () => {
  const { status, rows, error } = convert(psf1({ 7: [0x41], 9: [0x2588], 10: [0xfffd] }));
  assert.equal(status, 0, error);
  assert.deepEqual(rows[0x41], glyph(7));
  assert.deepEqual(rows[0xdb], glyph(9), 'the full block');
  assert.deepEqual(rows[0x5a], glyph(10), 'a missing Z shows the replacement glyph');
});

test('a font without a replacement glyph leaves missing characters blank', () => {
  const { rows } = convert(psf2([[0x41]]));
  assert.deepEqual(rows[0x41], glyph(0));
  assert.deepEqual(rows[0x42], new Array(16).fill(0));
});

test('fonts the text screen cannot use are refused', () => {
  const cases = [
    { what: 'not a font', font: Buffer.from('hello, world'), message: /not a PSF font/ },
    { what: 'an 8x8 font', font: psf2([[0x41]], { height: 8 }), message: /8x8.*needs 8x16/ },
    { what: 'a 9-wide font', font: psf2([[0x41]], { width: 9 }), message: /9x16/ },
    { what: 'no Unicode table', font: psf2([[0x41]], { table: false }), message: /no Unicode table/ },
  ];
  for (const c of cases) {
    const { status, error } = convert(c.font);
    assert.notEqual(status, 0, c.what);
    assert.match(error, c.message, c.what);
  }
});
