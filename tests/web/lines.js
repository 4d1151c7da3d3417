// A play script's lines played in a page through the test page's hook: "wait" waits in real
// time, "wait-screen" polls until the screen shows (a page's frames run in real time), every
// other line goes to the game's runner. every(n) is called after each twentieth line.
'use strict';
const fs = require('fs');

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// run(line) resolves to the runner's reason ("" for a pass); waitScreen(name, seconds) to a
// reason too. Resolves to { lines, failed, reasons } (the first three failures).
async function playLines(file, { run, waitScreen, every }) {
  let lines = 0, failed = 0;
  const reasons = [];
  for (const raw of fs.readFileSync(file, 'utf8').split('\n')) {
    const text = raw.replace(/#.*/, '').trim();
    if (!text) continue;
    lines++;
    const [cmd, arg, limit] = text.split(/\s+/);
    let reason = '';
    if (cmd === 'wait') await sleep(Number(arg) * 1000);
    else if (cmd === 'wait-screen') reason = await waitScreen(arg, Number(limit || 30));
    else reason = await run(text);
    if (reason) {
      failed++;
      if (reasons.length < 3) reasons.push(`${text}: ${reason}`);
    }
    if (every && lines % 20 === 0) every(lines);
  }
  return { lines, failed, reasons };
}

module.exports = { playLines };
