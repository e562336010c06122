"""Derives the dictionary's reading tables: run from tools/ as `python3 -m derive_dictionary`."""
