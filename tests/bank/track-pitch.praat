# Tracks the pitch of every .wav in a folder in one Praat run and writes one line
# per file: name, voiced seconds, voiced frames, then the median pitch (semitones
# re 100 Hz) of the voiced stretch from 10 to 30 %, 40 to 60 % and 70 to 90 % of
# its length, and the RMS of the voiced frames (dBFS). The first and last tenth
# are left out: there a person's voice glides in from the consonant, and creaks
# or breaks off at the end, most of all in tone 4.
#
# praat --run track-pitch.praat FOLDER OUTPUT_FILE

form Track pitch
  sentence folder
  sentence output
endform

writeFile: output$, "name", tab$, "voiced_s", tab$, "frames", tab$, "start", tab$, "mid", tab$, "end", tab$, "voiced_db", newline$
files = Create Strings as file list: "files", folder$ + "/*.wav"
n = Get number of strings
for i to n
  selectObject: files
  file$ = Get string: i
  sound = Read from file: folder$ + "/" + file$
  # 5 ms steps; the floor keeps 12.5 ms windows short enough for short syllables.
  pitch0 = To Pitch: 0.005, 60, 400
  # A creaky end (tone 4, and many a syllable's last moments) makes the tracker
  # jump an octave down: such jumps are folded back.
  pitch = Kill octave jumps
  removeObject: pitch0
  selectObject: pitch
  frames = Count voiced frames
  # The voice is the voiced stretch (gaps up to 20 ms bridged) with the most
  # energy: a few frames that the tracker finds in the hiss of s, f, h or an
  # aspiration before it are not part of the contour.
  first = 0
  last = 0
  best = 0
  runFirst = 0
  runLast = 0
  runEnergy = 0
  energy = 0
  nf = Get number of frames
  for f to nf
    selectObject: pitch
    v = Get value in frame: f, "Hertz"
    if v <> undefined
      if runFirst = 0 or f - runLast > 5
        runFirst = f
        runEnergy = 0
      endif
      runLast = f
      t = Get time from frame number: f
      selectObject: sound
      r = Get root-mean-square: t - 0.0025, t + 0.0025
      energy += r ^ 2
      runEnergy += r ^ 2
      if runEnergy > best
        best = runEnergy
        first = runFirst
        last = runLast
      endif
    endif
  endfor
  selectObject: pitch
  if frames < 3 or last - first < 10
    appendFileLine: output$, file$, tab$, 0, tab$, frames, tab$, "nan", tab$, "nan", tab$, "nan", tab$, "nan"
  else
    t0 = Get time from frame number: first
    t1 = Get time from frame number: last
    d = t1 - t0
    s = Get quantile: t0 + d / 10, t0 + 3 * d / 10, 0.5, "semitones re 100 Hz"
    m = Get quantile: t0 + 4 * d / 10, t0 + 6 * d / 10, 0.5, "semitones re 100 Hz"
    z = Get quantile: t0 + 7 * d / 10, t0 + 9 * d / 10, 0.5, "semitones re 100 Hz"
    appendFileLine: output$, file$, tab$, fixed$ (d, 3), tab$, frames, tab$, fixed$ (s, 2), tab$, fixed$ (m, 2), tab$, fixed$ (z, 2), tab$, fixed$ (10 * log10 (energy / frames), 2)
  endif
  removeObject: sound, pitch
endfor
removeObject: files
