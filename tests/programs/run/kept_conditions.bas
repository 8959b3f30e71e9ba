REM IF statements run again: every relation, single-line and block forms,
REM and at last a side that divides by zero
N% = 0
10 N% = N% + 1
PRINT N%;
IF N% < 3 THEN PRINT " lt";
IF N% <= 3 THEN PRINT " le";
IF N% = 3 THEN PRINT " eq";
IF N% <> 3 THEN PRINT " ne";
IF N% >= 3 THEN PRINT " ge";
IF N% > 3 THEN PRINT " gt";
IF N% * 0.5 > 1 THEN
PRINT " block"
ELSE
PRINT " else"
ENDIF
IF 10 / (5 - N%) > 0 THEN GOTO 10
