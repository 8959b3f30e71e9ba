A = 1
B = ZSET%("A", 5) + A
PRINT A, B
C$ = ZS$(ZSET%("N$", "new")) + N$
PRINT C$
FOR I% = 1 TO 3
S = S + ZSET%("I%", I% + 1) + I%
NEXT I%
PRINT S, I%
