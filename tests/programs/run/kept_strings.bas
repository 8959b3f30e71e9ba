REM strings compared and printed by statements that run again: every
REM relation between literals, scalars, elements and D2STR$, PRINT of
REM them with ";", "," and trailing separators, and at last an element
REM beyond its dimension in the middle of a PRINT
DIM W$(3)
W$(1) = "ab"
W$(2) = "b"
W$(3) = ""
A$ = "ab"
N% = 0
10 N% = N% + 1
PRINT N%; ":"; W$(N%);
B$ = W$(N%)
PRINT ","; B$, A$,
IF A$ = B$ THEN PRINT " eq";
IF A$ <> W$(N%) THEN PRINT " ne";
IF B$ < A$ THEN PRINT " lt";
IF B$ > "a" THEN PRINT " gt";
IF "b" <= B$ THEN PRINT " le";
IF B$ >= "" THEN PRINT " ge";
IF D2STR$(N%) = "2" THEN PRINT " two";
IF W$(N%) < D2STR$(N% * 100) THEN PRINT " digits";
PRINT ; D2STR$(N% * 1.5); "|"; D2STR$(N%)
IF N% < 4 THEN GOTO 10
