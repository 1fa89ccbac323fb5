// Text helpers: accent- and case-insensitive matching, and the XML texts of the records.

// "Björn" and "bjorn" fold to the same text: letters without their marks, lower case.
export function fold(text) {
  return text.normalize('NFKD').replace(/\p{M}+/gu, '').toLocaleLowerCase('und').replace(/ß/g, 'ss');
}

export function parseXml(text) {
  const doc = new DOMParser().parseFromString(text, 'application/xml');
  return doc.getElementsByTagName('parsererror').length ? null : doc;
}

const INT_MIN = -2147483648, INT_MAX = 2147483647;

// Leading blanks, an optional sign, digits up to the first non-digit; saturates at 32 bits.
export function parseDecimal(text) {
  const m = /^[ \t\n\r\v\f]*([+-]?)(\d*)/.exec(text ?? '');
  if (!m || !m[2]) return 0;
  let v = 0;
  for (const ch of m[2]) { v = v * 10 + (ch.charCodeAt(0) - 48); if (v > 1e10) break; }
  if (m[1] === '-') v = -v;
  return Math.min(Math.max(v, INT_MIN), INT_MAX);
}

// The editor's playlist text: <Playlist><Item title artist album/>...</Playlist>.
export function playlistXml(items) {
  const doc = document.implementation.createDocument(null, 'Playlist', null);
  for (const it of items) {
    const e = doc.createElement('Item');
    e.setAttribute('title', it.title);
    e.setAttribute('artist', it.artist);
    e.setAttribute('album', it.album);
    doc.documentElement.appendChild(e);
  }
  return new XMLSerializer().serializeToString(doc);
}

// The zone list text: "name:flag:" groups, flag "1" on; a last group without its closing
// colon is dropped.
export function parseZones(text) {
  const zones = [];
  let at = 0;
  for (;;) {
    const a = text.indexOf(':', at);
    if (a < 0) break;
    const b = text.indexOf(':', a + 1);
    if (b < 0) break;
    zones.push({ name: text.slice(at, a), on: text.slice(a + 1, b) === '1' });
    at = b + 1;
  }
  return zones;
}

export function formatZones(zones) {
  return zones.map((z) => `${z.name}:${z.on ? 1 : 0}:`).join('');
}
