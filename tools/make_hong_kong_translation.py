#!/usr/bin/env python3
"""Writes the Hong Kong translation from the Taiwan one.

Hong Kong and Taiwan write the same characters but name some things with other words
(軟件 for 軟體, 界面 for 介面). The Hong Kong file is the Taiwan file with those words
changed in its translations only, so the two never drift apart; the words are listed in
resources/translations/zh_HK-words.tsv.

With --check it writes nothing and fails when OUT.ts is not what it would write.

Usage: make_hong_kong_translation.py [--check] ZH_TW.ts WORDS.tsv OUT.ts
"""
import re
import sys


def read_words(path):
    words = []
    with open(path, encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            fields = line.split("\t")
            if len(fields) != 2 or not all(fields):
                sys.exit(f"{path}:{number}: expected a Taiwan word, a tab and the Hong Kong word")
            words.append((fields[0], fields[1]))
    # The longer word first, so 郵件位址 is changed whole before 位址 alone.
    words.sort(key=lambda pair: len(pair[0]), reverse=True)
    return words


def hong_kong(text, words):
    for taiwan, hong_kong_word in words:
        text = text.replace(taiwan, hong_kong_word)
    return text


def main():
    arguments = sys.argv[1:]
    check = arguments[:1] == ["--check"]
    if check:
        arguments = arguments[1:]
    if len(arguments) != 3:
        sys.exit(__doc__.strip().splitlines()[-1])
    source, words_path, output = arguments
    words = read_words(words_path)
    with open(source, encoding="utf-8") as ts:
        content = ts.read()
    if 'language="zh_TW"' not in content:
        sys.exit(f"{source} is not the Taiwan translation")
    content = content.replace('language="zh_TW"', 'language="zh_HK"', 1)
    # Only what the learner reads changes: the source texts stay as the program writes them.
    content = re.sub(
        r"(<(translation|numerusform)\b[^>]*>)(.*?)(</\2>)",
        lambda m: m.group(1) + hong_kong(m.group(3), words) + m.group(4),
        content,
        flags=re.S,
    )
    if check:
        try:
            with open(output, encoding="utf-8") as ts:
                current = ts.read() == content
        except FileNotFoundError:
            current = False
        if not current:
            sys.exit(f"{output} is not the Taiwan translation in Hong Kong's words: "
                     "run the target update_translations")
        return
    with open(output, "w", encoding="utf-8") as ts:
        ts.write(content)


if __name__ == "__main__":
    main()
