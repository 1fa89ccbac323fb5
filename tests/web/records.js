// A desktop client's end of the records port, for the browser tests: the wire records written
// and read byte by byte (little-endian fields, texts as the Unicode archived strings).
'use strict';
const net = require('node:net');

function archived(text) {
  const units = Buffer.from(text, 'utf16le');
  const n = units.length / 2;
  let len;
  if (n < 255) len = Buffer.from([n]);
  else if (n < 0xfffe) { len = Buffer.alloc(3); len[0] = 0xff; len.writeUInt16LE(n, 1); }
  else { len = Buffer.alloc(7); len[0] = 0xff; len.writeUInt16LE(0xffff, 1); len.writeUInt32LE(n, 3); }
  return Buffer.concat([Buffer.from([0xff, 0xfe, 0xff]), len, units]);
}

function encode({ end = 0, code, v1 = 0, v2 = 0, t1 = '', t2 = '' }) {
  const head = Buffer.alloc(14);
  head.writeUInt16LE(end, 0);
  head.writeInt32LE(code, 2);
  head.writeInt32LE(v1, 6);
  head.writeInt32LE(v2, 10);
  return Buffer.concat([head, archived(t1), archived(t2)]);
}

// One archived string at `at`; null when the bytes are not all there yet.
function readText(b, at) {
  let unicode = false;
  for (;;) {
    if (at >= b.length) return null;
    let n = b[at++];
    if (n === 0xff) {
      if (at + 2 > b.length) return null;
      n = b.readUInt16LE(at); at += 2;
      if (n === 0xfffe) { unicode = true; continue; }
      if (n === 0xffff) { if (at + 4 > b.length) return null; n = b.readUInt32LE(at); at += 4; }
    }
    const size = unicode ? 2 * n : n;
    if (at + size > b.length) return null;
    const text = unicode ? b.toString('utf16le', at, at + size) : b.toString('latin1', at, at + size);
    return { text, next: at + size };
  }
}

function decode(b) {
  if (b.length < 14) return null;
  const t1 = readText(b, 14);
  if (!t1) return null;
  const t2 = readText(b, t1.next);
  if (!t2) return null;
  return { size: t2.next, record: { end: b.readUInt16LE(0), code: b.readInt32LE(2), v1: b.readInt32LE(6), v2: b.readInt32LE(10), t1: t1.text, t2: t2.text } };
}

// Connects to "host:port"; `records` collects everything received.
function connect(address) {
  const colon = address.lastIndexOf(':');
  const host = address.slice(0, colon).replace(/^\[|\]$/g, ''), port = +address.slice(colon + 1);
  return new Promise((resolve, reject) => {
    const socket = net.connect({ host, port }, () => resolve(peer));
    let buffer = Buffer.alloc(0);
    const peer = {
      records: [],
      send: (r) => socket.write(encode(r)),
      close: () => new Promise((done) => { socket.end(encode({ end: 1, code: 0 })); socket.once('close', done); setTimeout(done, 500); }),
      has: (pred) => peer.records.some(pred),
    };
    socket.on('data', (d) => {
      buffer = Buffer.concat([buffer, d]);
      for (;;) {
        const r = decode(buffer);
        if (!r) break;
        peer.records.push(r.record);
        buffer = buffer.subarray(r.size);
      }
    });
    socket.on('error', reject);
  });
}

module.exports = { encode, decode, connect };
