// Reads a MIDI file again and again with the JavaScript MIDI parsers, as
// bench_midi reads it with ours: the file from disk, then parsed. Prints one
// line per parser: its name, its version and the mean milliseconds of a read.
// Run by bench/midi-peers.sh, which installs the parsers; not part of the build.
'use strict';
const fs = require('fs');
const path = require('path');

const [file, modules] = process.argv.slice(2);
const load = (name) => require(path.join(modules, 'node_modules', name));
const version = (name) =>
  JSON.parse(fs.readFileSync(path.join(modules, 'node_modules', name, 'package.json'))).version;

const { parseMidi } = load('midi-file');
const { Midi } = load('@tonejs/midi');
const parsers = [
  ['midi-file', (bytes) => parseMidi(bytes).tracks.length],
  ['@tonejs/midi', (bytes) => new Midi(bytes).tracks.length],
];

// Warms the parser up for a second, then times reads for two seconds.
function measure(parse) {
  let sink = 0;
  for (const end = Date.now() + 1000; Date.now() < end;) sink += parse(fs.readFileSync(file));
  let reads = 0;
  const start = process.hrtime.bigint();
  let now = start;
  while (now - start < 2000000000n) {
    sink += parse(fs.readFileSync(file));
    ++reads;
    now = process.hrtime.bigint();
  }
  if (sink === 0) throw new Error('no tracks read');
  return Number(now - start) / 1e6 / reads;
}

for (const [name, parse] of parsers) {
  console.log(`${name} ${version(name)} ${measure(parse).toFixed(3)} ms`);
}
