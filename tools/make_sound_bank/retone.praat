# Gives espeak-ng syllables the pitch contour of their Cantonese tone, makes soft
# onsets (h, f) audible, trims the silence at both ends and brings every
# syllable to one loudness.
#
# One Praat run handles a whole list, so the bank regenerates in minutes.
# Each line of the list file: input.wav <TAB> output.wav <TAB> tone digit (1-6),
# or tone 0 to keep the pitch as it is (a human recording): trim and level only.
# Output: 16-bit WAV at the input's rate; the driver converts it to the bank format.
#
# praat --run retone.praat LIST BASE_HZ TARGET_DB MARGIN_S

form Retone
  sentence list_file
  positive base_hz 95
  real target_db -18
  positive margin 0.02
endform

# Contour of each tone: pairs of (fraction of the voiced part, semitones above base).
# Five-level scale: level 5 = 9 st, 3 = 5 st, 2 = 2.5 st, 1 = 0 st.
# Level tones start at their height; the contour tones start at level 2 and dip
# a little in their first third before they rise or fall, as a speaker does.
n1 = 2
t1# = {0, 1}
s1# = {9, 9}
n2 = 3
t2# = {0, 0.3, 1}
s2# = {2.5, 2, 9}
n3 = 2
t3# = {0, 1}
s3# = {5, 5}
n4 = 3
t4# = {0, 0.3, 1}
s4# = {2.5, 2, 0}
n5 = 3
t5# = {0, 0.3, 1}
s5# = {2.5, 2, 5}
n6 = 2
t6# = {0, 1}
s6# = {2.5, 2.5}

lines = Read Strings from raw text file: list_file$
count = Get number of strings
failures = 0
for i to count
  selectObject: lines
  line$ = Get string: i
  if line$ <> ""
    tab1 = index (line$, tab$)
    rest$ = mid$ (line$, tab1 + 1, 10000)
    tab2 = index (rest$, tab$)
    in$ = left$ (line$, tab1 - 1)
    out$ = left$ (rest$, tab2 - 1)
    tone = number (mid$ (rest$, tab2 + 1, 10))
    @retone: in$, out$, tone
  endif
endfor
removeObject: lines
if failures > 0
  exitScript: failures, " file(s) had no voiced part"
endif

procedure retone: .in$, .out$, .tone
  .sound = Read from file: .in$
  if .tone = 0
    @keepPitch: .sound, .out$
  else
    @setPitch: .sound, .out$, .tone
  endif
  removeObject: .sound
endproc

procedure keepPitch: .sound, .out$
  .mono = Convert to mono
  @trimAndLevel: .mono
  selectObject: trimAndLevel.result
  Save as WAV file: .out$
  removeObject: .mono, trimAndLevel.result
endproc

procedure setPitch: .sound, .out$, .tone
  selectObject: .sound
  .manip = To Manipulation: 0.01, 50, 300
  .pulses = Extract pulses
  @bridgeGaps: .pulses
  selectObject: .manip, .pulses
  Replace pulses
  selectObject: .pulses
  .np = Get number of points
  if .np < 2
    failures += 1
    appendInfoLine: "no voiced part: ", .out$
    removeObject: .manip, .pulses
  else
    .v0 = Get time from index: 1
    .v1 = Get time from index: .np
    .dur = Get total duration
    .tier = Create PitchTier: "contour", 0, .dur
    if .tone = 1
      @points: .tier, .v0, .v1, n1, t1#, s1#
    elsif .tone = 2
      @points: .tier, .v0, .v1, n2, t2#, s2#
    elsif .tone = 3
      @points: .tier, .v0, .v1, n3, t3#, s3#
    elsif .tone = 4
      @points: .tier, .v0, .v1, n4, t4#, s4#
    elsif .tone = 5
      @points: .tier, .v0, .v1, n5, t5#, s5#
    else
      @points: .tier, .v0, .v1, n6, t6#, s6#
    endif
    selectObject: .manip, .tier
    Replace pitch tier
    selectObject: .manip
    .new = Get resynthesis (overlap-add)
    @liftOnset: .new, .v0
    @trimAndLevel: .new
    selectObject: trimAndLevel.result
    Save as WAV file: .out$
    removeObject: .manip, .pulses, .tier, .new, trimAndLevel.result
  endif
endproc

# Overlap-add copies any stretch between pulses more than 20 ms apart as it is.
# espeak-ng voices the closure of g, b, d a little before the burst, and the
# burst breaks the pulses for 20-45 ms: that murmur would keep espeak-ng's own
# low pitch. Pulses put into such gaps let it follow the new contour too.
procedure bridgeGaps: .pp
  selectObject: .pp
  .n = Get number of points
  .added# = zero# (0)
  for .i to .n - 1
    .a = Get time from index: .i
    .b = Get time from index: .i + 1
    if .b - .a > 0.02 and .b - .a < 0.045
      .k = ceiling ((.b - .a) / 0.012)
      for .j to .k - 1
        .added# = combine# (.added#, {.a + .j * (.b - .a) / .k})
      endfor
    endif
  endfor
  for .j to size (.added#)
    Add point: .added# [.j]
  endfor
endproc

# espeak-ng says h and f some 25-30 dB under the vowel, which would leave them
# in the last bit of an 8-bit file. A long onset before the voice (h, f and the
# aspirated stops) is raised to 18 dB under the vowel's start, by at most 12 dB,
# fading back to unchanged over the last 10 ms before the voice sets in.
# Short onsets (the bursts of b, d, g) stay as they are.
procedure liftOnset: .s, .v0
  .end = .v0 - 0.002
  if .end > 0.04
    selectObject: .s
    .int = To Intensity: 400, 0.002, "no"
    .vowel = Get mean: .v0, .v0 + 0.1, "energy"
    .onset = Get mean: 0, .end - 0.01, "energy"
    removeObject: .int
    .lift = min (12, .vowel - 18 - .onset)
    if .onset <> undefined and .lift > 0.5
      .g$ = fixed$ (10 ^ (.lift / 20), 4)
      .e$ = fixed$ (.end, 4)
      selectObject: .s
      Formula (part): 0, .end, 1, 1, "self * (if x < " + .e$ + " - 0.01 then " + .g$ + " else 1 + (" + .g$ + " - 1) * (" + .e$ + " - x) / 0.01 fi)"
    endif
  endif
endproc

procedure points: .tier, .v0, .v1, .n, .t#, .s#
  selectObject: .tier
  for .k to .n
    Add point: .v0 + .t# [.k] * (.v1 - .v0), base_hz * 2 ^ (.s# [.k] / 12)
  endfor
endproc

# Scales the loud part (within 20 dB of the loudest moment) to the target RMS
# level, never letting the peak pass -0.5 dBFS, and cuts the sound to the part
# that is louder than 30 dB under the loudest moment and, after scaling, than
# -40 dBFS (quieter edges vanish in 8 bits anyway), plus a short margin.
procedure trimAndLevel: .s
  selectObject: .s
  .dur = Get total duration
  .rate = Get sampling frequency
  .peak = Get absolute extremum: 0, 0, "none"
  .int = To Intensity: 200, 0.005, "no"
  .nf = Get number of frames
  .max = Get maximum: 0, 0, "none"
  .energy = 0
  .loud = 0
  for .f to .nf
    .db = Get value in frame: .f
    if .db <> undefined
      if .db > .max - 20
        .energy += 10 ^ (.db / 10)
        .loud += 1
      endif
    endif
  endfor
  removeObject: .int
  # Intensity is in dB re 2e-5 Pa with full scale = 1 Pa, so dBFS = dB - 94.
  .rmsdb = 10 * log10 (.energy / .loud) - 93.98
  .gain = 10 ^ ((target_db - .rmsdb) / 20)
  if .peak * .gain > 0.94
    .gain = 0.94 / .peak
  endif
  .edge = max (.max - 30, -40 + 93.98 - 20 * log10 (.gain))

  # The edges come from a short (3 ms) window, so that a sound which starts
  # right at the beginning of the recording is seen there.
  selectObject: .s
  .fine = To Intensity: 1000, 0.001, "no"
  .nf = Get number of frames
  .first = 0
  .last = 0
  for .f to .nf
    .db = Get value in frame: .f
    if .db <> undefined
      if .db > .edge
        if .first = 0
          .first = .f
        endif
        .last = .f
      endif
    endif
  endfor
  .from = Get time from frame number: .first
  .to = Get time from frame number: .last
  removeObject: .fine
  # Short fades keep the cuts from clicking; a sound that starts or ends right
  # at the edge of the recording gets its margin of silence added.
  .from = .from - 0.0025 - margin
  .to = .to + 0.0025 + margin
  # Concatenate joins in the order of creation: silence before, sound, silence after.
  .before = Create Sound from formula: "before", 1, 0, max (1 / .rate, -.from), .rate, "0"
  selectObject: .s
  .part = Extract part: max (0, .from), min (.dur, .to), "rectangular", 1, "no"
  .d = Get total duration
  Fade in: 0, 0, 0.005, "no"
  Fade out: 0, .d, -0.005, "no"
  .after = Create Sound from formula: "after", 1, 0, max (1 / .rate, .to - .dur), .rate, "0"
  selectObject: .before, .part, .after
  .result = Concatenate
  removeObject: .before, .part, .after
  Multiply: .gain
endproc
