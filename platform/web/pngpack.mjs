// Recompresses PNG files in place: the game's own writer stores its image data uncompressed, which is fine for
// screenshots but heavy for icons every phone downloads. Usage: node pngpack.mjs FILE.png...
import { readFileSync, writeFileSync } from 'node:fs';
import { deflateSync, inflateSync, crc32 } from 'node:zlib';

function crc(bytes) {
  if (crc32) return crc32(bytes) >>> 0;
  let c = ~0;
  for (const b of bytes) {
    c ^= b;
    for (let k = 0; k < 8; ++k) c = (c >>> 1) ^ (0xedb88320 & -(c & 1));
  }
  return ~c >>> 0;
}

function chunk(type, data) {
  const out = Buffer.alloc(12 + data.length);
  out.writeUInt32BE(data.length, 0);
  out.write(type, 4, 'latin1');
  data.copy(out, 8);
  out.writeUInt32BE(crc(out.subarray(4, 8 + data.length)), 8 + data.length);
  return out;
}

for (const file of process.argv.slice(2)) {
  const png = readFileSync(file);
  const parts = [png.subarray(0, 8)];
  const idat = [];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at), type = png.toString('latin1', at + 4, at + 8);
    const data = png.subarray(at + 8, at + 8 + length);
    at += 12 + length;
    if (type === 'IDAT') { idat.push(data); continue; }
    if (type === 'IEND') parts.push(chunk('IDAT', deflateSync(inflateSync(Buffer.concat(idat)), { level: 9 })));
    parts.push(chunk(type, data));
  }
  writeFileSync(file, Buffer.concat(parts));
}
