# Tracks the pitch of every .wav in a folder in one Praat run and writes one line
# per file: name, voiced seconds, voiced frames, then the median pitch (semitones
# re 100 Hz) of the first, middle and last fifth of the voiced stretch.
#
# praat --run track-pitch.praat FOLDER OUTPUT_FILE

form Track pitch
  sentence folder
  sentence output
endform

writeFile: output$, "name", tab$, "voiced_s", tab$, "frames", tab$, "start", tab$, "mid", tab$, "end", newline$
files = Create Strings as file list: "files", folder$ + "/*.wav"
n = Get number of strings
for i to n
  selectObject: files
  file$ = Get string: i
  sound = Read from file: folder$ + "/" + file$
  # 5 ms steps; the floor keeps 12.5 ms windows short enough for short syllables.
  pitch = To Pitch: 0.005, 60, 400
  frames = Count voiced frames
  first = 0
  last = 0
  nf = Get number of frames
  for f to nf
    v = Get value in frame: f, "Hertz"
    if v <> undefined
      if first = 0
        first = f
      endif
      last = f
    endif
  endfor
  if frames < 3
    appendFileLine: output$, file$, tab$, 0, tab$, frames, tab$, "nan", tab$, "nan", tab$, "nan"
  else
    t0 = Get time from frame number: first
    t1 = Get time from frame number: last
    d = t1 - t0
    s = Get quantile: t0, t0 + d / 5, 0.5, "semitones re 100 Hz"
    m = Get quantile: t0 + 2 * d / 5, t0 + 3 * d / 5, 0.5, "semitones re 100 Hz"
    z = Get quantile: t1 - d / 5, t1, 0.5, "semitones re 100 Hz"
    appendFileLine: output$, file$, tab$, fixed$ (d, 3), tab$, frames, tab$, fixed$ (s, 2), tab$, fixed$ (m, 2), tab$, fixed$ (z, 2)
  endif
  removeObject: sound, pitch
endfor
removeObject: files
