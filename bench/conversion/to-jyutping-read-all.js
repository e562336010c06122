// Standard input through to-jyutping's getJyutpingList, one "character<TAB>syllable" line per
// character it reads: the peer of `voxlinga-dict annotate --read-all`, whole process and all.
const fs = require('fs');
const ToJyutping = require('to-jyutping');
const lines = [];
for (const [character, syllable] of ToJyutping.getJyutpingList(fs.readFileSync(0, 'utf8')))
  if (syllable) lines.push(character + '\t' + syllable);
process.stdout.write(lines.join('\n') + '\n');
