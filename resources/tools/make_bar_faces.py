#!/usr/bin/env python3
"""Writes the button bar's face icons (32 x 32, the face in the top-left 20 x 19) in the
text form of resources/images.txt, to standard output (its end holds them). Each face is a 3-D button frame
around a small picture; the down face is drawn sunken with the picture moved by a pixel."""

W, H = 20, 19

PICTURES = {
    "exit": [
        "..kkkkkkkk....",
        "..kMMMMMMk....",
        "..kMMMMMMk....",
        "..kMMMMMMk..r.",
        "..kMMMMMMk..rr",
        "..kMMMMyMrrrrr",
        "..kMMMMMMk..rr",
        "..kMMMMMMk..r.",
        "..kMMMMMMk....",
        "..kMMMMMMk....",
        "..kkkkkkkk....",
    ],
    "new": [
        "...kkkkkk.....",
        "...kwwwwkk....",
        "...kwwwwkwk...",
        "...kwwwwkkkk..",
        "...kwwwwwwwk..",
        "...kwwwwwwwk..",
        "...kwwwwwwwk..",
        "...kwwwwwwwk..",
        "...kwwwwwwwk..",
        "...kwwwwwwwk..",
        "...kkkkkkkkk..",
    ],
    "open": [
        "..............",
        "..kkkk........",
        ".kyyyyk.......",
        ".kyyyyykkkkk..",
        ".kyyyyyyyyyk..",
        ".kyykkkkkkkkkk",
        ".kyykoooooooko",
        ".kykooooooook.",
        ".kykoooooooko.",
        ".kkooooooook..",
        ".kkkkkkkkkkk..",
    ],
    "save": [
        ".kkkkkkkkkkk..",
        ".knnwwwwwwnk..",
        ".knnwwwwwwnk..",
        ".knnwwwwwwnk..",
        ".knnnnnnnnnk..",
        ".knnnnnnnnnk..",
        ".knnLLLLLLnk..",
        ".knnLLkLLLnk..",
        ".knnLLkLLLnk..",
        ".knnLLLLLLnk..",
        ".kkkkkkkkkkk..",
    ],
    "print": [
        "...kkkkkkk....",
        "...kwwwwwk....",
        "...kwkkkwk....",
        "...kwwwwwk....",
        ".kkkkkkkkkkk..",
        "kLLLLLLLLLLLk.",
        "kLLLLLLLLLglk.",
        "kLLLLLLLLLLLk.",
        "kkkkkkkkkkkkk.",
        ".kGGGGGGGGGk..",
        ".kkkkkkkkkkk..",
    ],
    "prset": [
        "...kkkkkkk....",
        "...kwwwwwk....",
        "...kwwwwwk....",
        ".kkkkkkkkkkk..",
        "kLLLLLLLLLLLk.",
        "kLLLLLLLLLLLk.",
        "kkkkkkkkkkkkk.",
        "..........bb..",
        ".........bwwb.",
        ".........bwwb.",
        "..........bb..",
    ],
    "page": [
        "..kkkkkkkkk...",
        "..kwwwwwwwk...",
        "..kwbbbbbwk...",
        "..kwwwwwwwk...",
        "..kwbbbbbwk...",
        "..kwbbbbbwk...",
        "..kwbbbbbwk...",
        "..kwbbbbbwk...",
        "..kwwwwwwwk...",
        "..kwwwwwwwk...",
        "..kkkkkkkkk...",
    ],
    "head": [
        ".kkkkkkkkkkk..",
        ".krrrrrrrrrk..",
        ".krrwrrrwrrk..",
        ".kkkkkkkkkkk..",
        ".kwkwkwkwkwk..",
        ".kkkkkkkkkkk..",
        ".kwkwkwkwkwk..",
        ".kkkkkkkkkkk..",
        ".kwkwkwkwkwk..",
        ".kkkkkkkkkkk..",
        "..............",
    ],
    "sched": [
        ".kkkkkkkkkkk..",
        ".krrrrrrrrrk..",
        ".kkkkkkkkkkk..",
        ".kwwwwwwwwwk..",
        ".kwbwwwwwwwk..",
        ".kwbbbbbbwwk..",
        ".kwwwwwwbwwk..",
        ".kwwwwwbbbwk..",
        ".kwwwwwwbwwk..",
        ".kwwwwwwwwwk..",
        ".kkkkkkkkkkk..",
    ],
    "sym": [
        "......k.......",
        ".....kbk......",
        "....kbbbk.....",
        "...kbbbbbk....",
        "..kbbbbbbbk...",
        ".kbbbbbbbbbk..",
        "..kbbbbbbbk...",
        "...kbbbbbk....",
        "....kbbbk.....",
        ".....kbk......",
        "......k.......",
    ],
    "bold": [
        "..kkkkkkkk....",
        "...kkk..kkk...",
        "...kkk...kkk..",
        "...kkk..kkk...",
        "...kkkkkkk....",
        "...kkk..kkk...",
        "...kkk...kkk..",
        "...kkk...kkk..",
        "...kkk..kkk...",
        "..kkkkkkkk....",
        "..............",
    ],
    "ital": [
        ".......kkkk...",
        "........kk....",
        ".......kk.....",
        ".......kk.....",
        "......kk......",
        "......kk......",
        ".....kk.......",
        ".....kk.......",
        "....kk........",
        "...kkkk.......",
        "..............",
    ],
    "left": [
        ".kkkkkkkkkkk..",
        "..............",
        ".kkkkkkk......",
        "..............",
        ".kkkkkkkkkkk..",
        "..............",
        ".kkkkkkk......",
        "..............",
        ".kkkkkkkkkkk..",
        "..............",
        ".kkkkkkk......",
    ],
    "center": [
        ".kkkkkkkkkkk..",
        "..............",
        "...kkkkkkk....",
        "..............",
        ".kkkkkkkkkkk..",
        "..............",
        "...kkkkkkk....",
        "..............",
        ".kkkkkkkkkkk..",
        "..............",
        "...kkkkkkk....",
    ],
    "right": [
        ".kkkkkkkkkkk..",
        "..............",
        ".....kkkkkkk..",
        "..............",
        ".kkkkkkkkkkk..",
        "..............",
        ".....kkkkkkk..",
        "..............",
        ".kkkkkkkkkkk..",
        "..............",
        ".....kkkkkkk..",
    ],
    "drag": [
        ".....kk.......",
        "....kwwk......",
        "....kwwkkk....",
        "....kwwkwwkk..",
        ".kk.kwwkwwkwk.",
        "kwwkkwwwwwkwwk",
        "kwwwkwwwwwwwwk",
        ".kwwwwwwwwwwwk",
        "..kwwwwwwwwwk.",
        "...kwwwwwwwk..",
        "....kkkkkkk...",
    ],
}

FACES = [
    ("tbexit", "tbexitdn", "exit"), ("tbnew", "tbnewdn", "new"), ("tbopen", "tbopendn", "open"),
    ("tbsave", "tbsavedn", "save"), ("tbprint", "tbprintdn", "print"), ("tbprset", "tbprsetd", "prset"),
    ("tbpage", "tbpagedn", "page"), ("headup", "headdn", "head"), ("tbsched", "tbschedn", "sched"),
    ("tbsym", "tbsymdn", "sym"), ("boldup1", "bolddn1", "bold"), ("tbital", "tbitaldn", "ital"),
    ("leftup", "leftdn", "left"), ("centerup", "centerdn", "center"), ("rightup", "rightdn", "right"),
    ("ddup", "dddn", "drag"),
]


def face(picture, down, grey=False):
    g = [["." for _ in range(32)] for _ in range(32)]
    for y in range(H):
        for x in range(W):
            g[y][x] = "L"
    for x in range(W):
        g[0][x] = "k" if down else "w"
        g[H - 1][x] = "w" if down else "k"
    for y in range(H):
        g[y][0] = "k" if down else "w"
        g[y][W - 1] = "w" if down else "k"
    if down:
        for x in range(1, W - 1):
            g[1][x] = "G"
        for y in range(1, H - 1):
            g[y][1] = "G"
    else:
        for x in range(1, W - 1):
            g[H - 2][x] = "G"
        for y in range(1, H - 1):
            g[y][W - 2] = "G"
    ox, oy = (4, 5) if down else (3, 4)
    for y, row in enumerate(picture):
        for x, c in enumerate(row):
            if c == ".":
                continue
            if grey:
                c = "G" if c == "k" else "L" if c in "wL" else "G"
            if 0 <= oy + y < H - 2 and 0 <= ox + x < W - 2:
                g[oy + y][ox + x] = c
    return g


def write(name, g):
    print("%s ICON" % name.upper())
    print("BEGIN")
    for row in g:
        print('    "%s"' % "".join(row))
    print("END")
    print()


print("// The button bar's faces (32 x 32; the button shows the top-left 20 x 19), written by")
print("// resources/tools/make_bar_faces.py.")
print()
for up, dn, pic in FACES:
    write(up, face(PICTURES[pic], False))
    write(dn, face(PICTURES[pic], True))
write("ddgray", face(PICTURES["drag"], False, grey=True))
