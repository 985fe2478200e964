// The JavaScript twin of the quoting rule (src/message/message_text.mjs) against the C++ one,
// through quote_lines: the C++ test's own cases, texts around the length where the cut starts,
// and a fixed sequence of random byte strings weighted towards UTF-8's lead and continuation
// bytes and the controls, each quoted the same by both.
//
// usage: node message_text_tests.mjs QUOTE_LINES

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { test } from 'node:test';

import { QuotedTextBytes, quoted } from '../../src/message/message_text.mjs';

const [quoteLines] = process.argv.slice(2);

function cppQuoted(texts) {
  const input = texts.map((bytes) => Buffer.from(bytes).toString('hex')).join('\n');
  return execFileSync(quoteLines, { input: `${input}\n`, encoding: 'utf8', maxBuffer: 64 << 20 }).split('\n').slice(0, -1);
}

const bytes = (text) => Buffer.from(text, 'latin1');

test('the cases of the C++ rule\'s own test, as bytes and as a string', () => {
  const cases = [
    ['', "''"],
    ['page1.png', "'page1.png'"],
    ["it's", "'it\\'s'"],
    ['a\\b', "'a\\\\b'"],
    ['5\n', "'5\\n'"],
    ['\t\r', "'\\t\\r'"],
    ['\x1b[2J\x1b]0;title\x07', "'\\x1b[2J\\x1b]0;title\\x07'"],
    ['\x7f\x1f', "'\\x7f\\x1f'"],
    ['s\xC3\xA4ule \xE2\x96\xA0 \xF0\x9F\x8E\xB5', "'säule ■ 🎵'"],
    ['\xC2\x9B', "'\\xc2\\x9b'"],
    ['\xC2\xA0', "'\u00a0'"],
    ['\xFF\xFE', "'\\xff\\xfe'"],
    ['\xC3', "'\\xc3'"],
    ['\xC3(', "'\\xc3('"],
    ['\x80', "'\\x80'"],
    ['\xC0\xAF', "'\\xc0\\xaf'"],
    ['\xED\xA0\x80', "'\\xed\\xa0\\x80'"],
    ['\xF4\x90\x80\x80', "'\\xf4\\x90\\x80\\x80'"],
  ];
  const texts = cases.map(([text]) => bytes(text));
  assert.deepEqual(texts.map(quoted), cases.map(([, shown]) => shown));
  assert.deepEqual(cppQuoted(texts), cases.map(([, shown]) => shown));
  assert.equal(quoted('folder\n\x1b[31m'), "'folder\\n\\x1b[31m'");
  assert.equal(quoted('säule'), "'säule'");
});

test('long texts, cut between characters, as the C++ rule cuts them', () => {
  const texts = [];
  for (let length = QuotedTextBytes - 3; length <= QuotedTextBytes + 3; ++length) {
    texts.push(Buffer.alloc(length, 'm'));
    // A two-byte character at every place near either cut.
    for (let at = 95; at <= 105; ++at) {
      const text = Buffer.alloc(length + 1, 'x');
      text[at] = 0xc3;
      text[at + 1] = 0xa4;
      text[length - at] = 0xe2;
      texts.push(text);
    }
  }
  assert.deepEqual(texts.map(quoted), cppQuoted(texts));
});

test('random byte strings are quoted the same by both', () => {
  // A fixed linear congruential sequence, so that every run tries the same texts.
  let state = 0x5ac3e109;
  const next = () => {
    state = (Math.imul(state, 1103515245) + 12345) >>> 0;
    return state >>> 8;
  };
  const alphabet = [0x00, 0x07, 0x09, 0x0a, 0x1b, 0x27, 0x41, 0x5c, 0x7f, 0x80, 0x9b, 0xbf, 0xc0, 0xc2,
    0xc3, 0xdf, 0xe0, 0xe2, 0xed, 0xef, 0xf0, 0xf4, 0xf5, 0xff];
  const texts = [];
  for (let n = 0; n < 5000; ++n) {
    const text = Buffer.alloc(next() % 240);
    for (let i = 0; i < text.length; ++i) text[i] = next() % 4 === 0 ? next() % 256 : alphabet[next() % alphabet.length];
    texts.push(text);
  }
  const cpp = cppQuoted(texts);
  texts.forEach((text, i) => assert.equal(quoted(text), cpp[i], `the text ${text.toString('hex')}`));
});
