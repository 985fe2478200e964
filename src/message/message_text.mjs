// The project's one quoting rule (message_text.cpp) for its JavaScript: a text from the command
// line, the file system or a request, made safe to show inside a one-line message. Held equal
// to the C++ rule by tests/message/message_text_tests.mjs.
//
// The text in single quotes. Quotes and backslashes are escaped, and so is everything that
// could break the line or steer a terminal: C0 controls (\n, \t, \r, else \xNN), DEL, the C1
// controls U+0080..U+009F (as their bytes, \xc2\x9b) and every byte that is not part of valid
// UTF-8. Printable UTF-8 stays as it is. A text longer than QuotedTextBytes (in UTF-8) is shown
// as its first and last bytes with "..." between, cut between characters.

export const QuotedTextBytes = 200;

const ShownEachEnd = QuotedTextBytes / 2;
const FirstPrintable = 0x20;
const Delete = 0x7f;
const FirstC1 = 0x80;
const LastC1 = 0x9f;
const Cut = '...';
const Named = new Map([[0x27, "\\'"], [0x5c, '\\\\'], [0x0a, '\\n'], [0x09, '\\t'], [0x0d, '\\r']]);

// The lead bytes of UTF-8's longer characters: their range, length, the bits they carry and the
// smallest code point a character of that length may hold (below it is an overlong form).
const LeadBytes = [
  { first: 0xc2, last: 0xdf, length: 2, bits: 0x1f, lowest: 0x80 },
  { first: 0xe0, last: 0xef, length: 3, bits: 0x0f, lowest: 0x800 },
  { first: 0xf0, last: 0xf4, length: 4, bits: 0x07, lowest: 0x10000 },
];
const LastCodePoint = 0x10ffff;
const FirstSurrogate = 0xd800;
const LastSurrogate = 0xdfff;

const isContinuation = (byte) => (byte & 0xc0) === 0x80;
const hex = (byte) => `\\x${byte.toString(16).padStart(2, '0')}`;

// The valid UTF-8 character at bytes[i] (no overlong form, no surrogate, nothing past
// U+10FFFF) as { length, point }; length 0 when the byte there starts none.
function characterAt(bytes, i) {
  const form = LeadBytes.find(({ first, last }) => bytes[i] >= first && bytes[i] <= last);
  if (!form || bytes.length - i < form.length) return { length: 0, point: 0 };
  let point = bytes[i] & form.bits;
  for (let k = 1; k < form.length; ++k) {
    if (!isContinuation(bytes[i + k])) return { length: 0, point: 0 };
    point = (point << 6) | (bytes[i + k] & 0x3f);
  }
  const surrogate = point >= FirstSurrogate && point <= LastSurrogate;
  const valid = point >= form.lowest && point <= LastCodePoint && !surrogate;
  return { length: valid ? form.length : 0, point };
}

function escaped(bytes) {
  let out = '';
  for (let i = 0; i < bytes.length;) {
    const byte = bytes[i];
    if (byte >= 0x80) {
      const { length, point } = characterAt(bytes, i);
      if (length === 0 || (point >= FirstC1 && point <= LastC1)) {
        // A C1 control shows both its bytes; a stray byte only itself.
        for (let k = 0; k < (length || 1); ++k) out += hex(bytes[i + k]);
        i += length || 1;
      } else {
        out += String.fromCodePoint(point);
        i += length;
      }
      continue;
    }
    if (Named.has(byte)) out += Named.get(byte);
    else if (byte < FirstPrintable || byte === Delete) out += hex(byte);
    else out += String.fromCharCode(byte);
    ++i;
  }
  return out;
}

// text: a string (taken as its UTF-8) or the bytes themselves (a Uint8Array or Buffer).
export function quoted(text) {
  const bytes = typeof text === 'string' ? new TextEncoder().encode(text) : Uint8Array.from(text);
  if (bytes.length <= QuotedTextBytes) return `'${escaped(bytes)}'`;
  let headEnd = ShownEachEnd;
  while (headEnd > 0 && isContinuation(bytes[headEnd])) --headEnd;
  let tailStart = bytes.length - ShownEachEnd;
  while (tailStart < bytes.length && isContinuation(bytes[tailStart])) ++tailStart;
  return `'${escaped(bytes.subarray(0, headEnd))}${Cut}${escaped(bytes.subarray(tailStart))}'`;
}
