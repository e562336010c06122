// Median and best time of to-jyutping's getJyutpingList over the book, in milliseconds.
const fs = require('fs');
const ToJyutping = require('to-jyutping');
const text = fs.readFileSync(process.argv[2], 'utf8');
ToJyutping.getJyutpingList(text.slice(0, 1000)); // load its tables before timing
const times = [];
for (let i = 0; i < 9; ++i) {
  const start = process.hrtime.bigint();
  ToJyutping.getJyutpingList(text);
  times.push(Number(process.hrtime.bigint() - start) / 1e6);
}
times.sort((a, b) => a - b);
console.log(times[times.length >> 1], times[0]);
