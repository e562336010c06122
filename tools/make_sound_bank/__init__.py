"""Builds the syllable sound bank: run from tools/ as `python3 -m make_sound_bank`."""
