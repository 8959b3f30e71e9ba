REM the string library: every function, at its edges
S$ = "Hello, world"
PRINT MID$(S$, 8); "|"; MID$(S$, 1, 5); "|"; MID$(S$, 12, 5); "|"; MID$(S$, 13); "|"; MID$(S$, 3, 0); "|"
PRINT LEFT$(S$, 5); "|"; LEFT$(S$, 0); "|"; LEFT$(S$, 99); "|"
PRINT RIGHT$(S$, 5); "|"; RIGHT$(S$, 0); "|"; RIGHT$(S$, 99); "|"
PRINT CHR$(65); CHR$(97.9); LEN%(CHR$(255))
PRINT ASC%("A"); " "; ASC%("abc"); " "; ASC%(CHR$(200))
PRINT INSTR%(S$, "o"); " "; INSTR%(S$, "o", 6); " "; INSTR%(S$, "x"); " "; INSTR%(S$, ""); " "; INSTR%(S$, "d", 13)
PRINT "["; SPACE$(3); "]["; SPACE$(0); "]"
PRINT STRING$(3, "*"); STRING$(2, "ab"); STRING$(2, 45); STRING$(0, "x"); "|"
PRINT UCASE$("MiXeD 1$"); " "; LCASE$("MiXeD 1$")
PRINT "["; PAD$("ab", 5); "]["; PAD$("ab", -5); "]["; PAD$("abcdef", 3); "]"
PRINT "["; PAD$(42, 6); "]["; PAD$(-2.5, -6); "]["; PAD$(1000000.0, 8); "]"
REM a table in columns, to the console and to a file alike
FOR I% = 1 TO 3
  PRINT PAD$(I%, -3); PAD$(I% * I% * 100, -6); "  "; PAD$(LEFT$("abc", I%), 4); "|"
NEXT I%
OPEN "t.txt" FOR OUTPUT AS FILE #1
PRINT #1; CHR$(34); PAD$("x", 4); PAD$(2, -3); CHR$(34)
CLOSE #1
OPEN "t.txt" FOR INPUT AS FILE #1
INPUT #1, L$
CLOSE #1
KILL "t.txt"
PRINT "["; L$; "]"
