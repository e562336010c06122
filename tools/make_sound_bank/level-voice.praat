# Trims a person's recording of a syllable to its sound and brings its voiced
# part to one loudness, so that syllables played one after another are equally
# loud and follow each other without long pauses. The pitch is left as it is.
#
# One Praat run handles a whole list. Each line of the list file:
#   input.wav <TAB> output.wav
# The input is already at the bank's rate; the output is a 32-bit WAV at the
# same rate, which the driver dithers to 8 bits. One line per file goes to the
# report: output, voiced RMS before levelling (dBFS), gain (dB), noise floor
# (dBFS), start and end of the sound in the input (s), and "peak" when the
# peak, not the voiced RMS, set the gain.
#
# praat --run level-voice.praat LIST REPORT TARGET_DB LEAD_S TAIL_S PEAK_LIMIT

form Level voice
  sentence list_file
  sentence report_file
  real target_db -18
  positive lead 0.03
  positive tail 0.04
  positive peak_limit 0.97
endform

# Edges are found on 10 ms windows every 5 ms.
step = 0.005
window = 0.01
# The sound starts where the level stays above the threshold for this long
# (and ends where it last did): a lone click in the background does not count.
hold = 4

writeFile: report_file$, ""
lines = Read Strings from raw text file: list_file$
count = Get number of strings
failures = 0
for i to count
  selectObject: lines
  line$ = Get string: i
  if line$ <> ""
    tab = index (line$, tab$)
    @level: left$ (line$, tab - 1), mid$ (line$, tab + 1, 10000)
  endif
endfor
removeObject: lines
if failures > 0
  exitScript: failures, " file(s) had no voiced part"
endif

procedure level: .in$, .out$
  .sound = Read from file: .in$
  .dur = Get total duration
  .rate = Get sampling frequency

  # Loudness of the voice: the RMS over the frames that have a pitch, so that
  # neither the length of a fricative or aspirated onset nor the pauses count.
  .pitch = To Pitch: step, 60, 400
  .nf = Get number of frames
  .energy = 0
  .voiced = 0
  # The voice starts with the first run of 30 ms of pitch; a frame or two
  # found in the hiss of an aspiration is not the voice.
  .v0 = undefined
  .run = 0
  for .f to .nf
    selectObject: .pitch
    .hz = Get value in frame: .f, "Hertz"
    if .hz <> undefined
      .t = Get time from frame number: .f
      selectObject: .sound
      .r = Get root-mean-square: .t - step / 2, .t + step / 2
      if .r <> undefined
        .energy += .r ^ 2
        .voiced += 1
        .run += 1
        if .v0 = undefined and .run = 6
          .v0 = .t - 5 * step
        endif
      endif
    else
      .run = 0
    endif
  endfor
  removeObject: .pitch
  if .v0 = undefined
    failures += 1
    appendInfoLine: "no voiced part: ", .in$
    removeObject: .sound
  else
    .voicedDb = 10 * log10 (.energy / .voiced)

    # Level of every 10 ms window, of the sound above 150 Hz and of its part
    # above 2.5 kHz. The room's noise lies mostly below 150 Hz and the rest below
    # 1 kHz, some 30 dB under the voice and louder before the voice than after
    # it; the hiss of s, f, h and aspiration stands far above the noise in the
    # high band, where the room is quiet.
    selectObject: .sound
    .low = Filter (pass Hann band): 150, 0, 50
    selectObject: .sound
    .high = Filter (pass Hann band): 2500, 0, 100
    .nw = floor ((.dur - window) / step) + 1
    .db# = zero# (.nw)
    .hdb# = zero# (.nw)
    for .k to .nw
      selectObject: .low
      .r = Get root-mean-square: (.k - 1) * step, (.k - 1) * step + window
      .db# [.k] = 20 * log10 (max (.r, 1e-6))
      selectObject: .high
      .r = Get root-mean-square: (.k - 1) * step, (.k - 1) * step + window
      .hdb# [.k] = 20 * log10 (max (.r, 1e-6))
    endfor
    removeObject: .low, .high
    # The quietest tenth of the windows is the noise.
    .sorted# = sort# (.db#)
    .floor = .sorted# [max (1, round (.nw / 10))]
    .sorted# = sort# (.hdb#)
    .hfloor = .sorted# [max (1, round (.nw / 10))]
    # The sound starts with what is within 20 dB of the voice, or with hiss 12 dB
    # above the high band's noise; it lasts while it stays 6 dB above the noise
    # (the fade of the vowel; no syllable ends in a hiss). Neither counts below
    # 26 dB under the voice: in 8 bits (the voice at -18 dBFS, a step at -42)
    # that is a step or two, hardly more than the dither.
    .onset = .voicedDb - 20
    .offset = max (.floor + 6, .voicedDb - 26)
    .hiss = max (.hfloor + 12, .voicedDb - 26)
    .loud# = zero# (.nw)
    .lasting# = zero# (.nw)
    for .k to .nw
      .loud# [.k] = .db# [.k] > .onset or .hdb# [.k] > .hiss
      .lasting# [.k] = .db# [.k] > .offset
    endfor

    .first = 0
    .k = 1
    while .first = 0 and .k <= .nw - hold + 1
      .above = 1
      for .j from .k to .k + hold - 1
        .above = .above and .loud# [.j]
      endfor
      if .above
        .first = .k
      endif
      .k += 1
    endwhile
    .last = 0
    .k = .nw
    while .last = 0 and .k >= hold
      .above = 1
      for .j from .k - hold + 1 to .k
        .above = .above and .lasting# [.j]
      endfor
      if .above
        .last = .k
      endif
      .k -= 1
    endwhile
    if .first = 0
      # Never loud for long: keep the whole recording.
      .first = 1
      .last = .nw
    endif
    .start = (.first - 1) * step
    .end = (.last - 1) * step + window

    # Cut with the margins, which fade in and out (raised cosine).
    .from = .start - lead
    .to = .end + tail
    .fadeIn$ = fixed$ (max (1 / .rate, .start - max (0, .from)), 6)
    .fadeOut$ = fixed$ (max (1 / .rate, min (.dur, .to) - .end), 6)
    # Concatenate joins in the order of creation: silence before, sound, silence
    # after (for a sound that starts or ends at the edge of the recording).
    .before = Create Sound from formula: "before", 1, 0, max (1 / .rate, -.from), .rate, "0"
    selectObject: .sound
    .part = Extract part: max (0, .from), min (.dur, .to), "rectangular", 1, "no"
    .d = Get total duration
    .d$ = fixed$ (.d, 6)
    Formula: "self * (if x < " + .fadeIn$ + " then 0.5 - 0.5 * cos (pi * x / " + .fadeIn$ + ") else 1 fi)
    ... * (if x > " + .d$ + " - " + .fadeOut$ + " then 0.5 - 0.5 * cos (pi * (" + .d$ + " - x) / " + .fadeOut$ + ") else 1 fi)"

    # The gain brings the voiced RMS to the target unless the voice's peak
    # would pass the limit. A plosive's burst before the voice (the pop of p,
    # the aspiration) may peak far above the voice: it alone is turned down,
    # back to unchanged over the last 10 ms before the voice.
    .gain = 10 ^ ((target_db - .voicedDb) / 20)
    .by$ = "rms"
    .voiceAt = .v0 - max (0, .from)
    .peak = Get absolute extremum: .voiceAt, .d, "none"
    if .peak * .gain > peak_limit
      .gain = peak_limit / .peak
      .by$ = "peak"
    endif
    if .voiceAt > 0.02
      .peak = Get absolute extremum: 0, .voiceAt, "none"
      if .peak * .gain > peak_limit
        .cut$ = fixed$ (peak_limit / (.peak * .gain), 6)
        .v$ = fixed$ (.voiceAt, 6)
        Formula (part): 0, .voiceAt, 1, 1, "self * (if x < " + .v$ + " - 0.01 then " + .cut$ + " else " + .cut$
        ... + " + (1 - " + .cut$ + ") * (x - " + .v$ + " + 0.01) / 0.01 fi)"
        .by$ = .by$ + "+burst"
      endif
    endif
    .peak = Get absolute extremum: 0, 0, "none"
    if .peak * .gain > peak_limit
      .gain = peak_limit / .peak
      .by$ = .by$ + "+peak"
    endif
    .after = Create Sound from formula: "after", 1, 0, max (1 / .rate, .to - .dur), .rate, "0"
    selectObject: .before, .part, .after
    .result = Concatenate
    removeObject: .before, .part, .after, .sound
    Multiply: .gain
    Save as 32-bit WAV file: .out$
    removeObject: .result
    appendFileLine: report_file$, .out$, tab$, fixed$ (.voicedDb, 2), tab$, fixed$ (20 * log10 (.gain), 2), tab$,
    ... fixed$ (.floor, 1), tab$, fixed$ (.start, 3), tab$, fixed$ (.end, 3), tab$, .by$
  endif
endproc
