REM port.bas - a classic degrees table, ported to Tarvo (run with zurun -t)
REM The classic program used DEF FN, TAB, INT, IF THEN 90 and a label on
REM every line; docs/language.md walks through each change
PRINT PAD$("F", -5); PAD$("C", -6)
10 READ F
IF F < 0 THEN GOTO 90
GOSUB 200
PRINT PAD$(F, -5); PAD$(C%, -6)
GOTO 10
DATA 0, 32, 50, 100, 212, -1
90 END
REM FNC(F) as a subroutine: F in, C% out, rounded down as INT rounds
200 C = (F - 32) * 5 / 9
C% = C
IF C% > C THEN C% = C% - 1
RETURN
