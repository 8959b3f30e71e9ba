REM a FOR entered again and again: its start, limit and step renewed, a
REM loop that does not run, a limit that reads the counter, a step below
REM 0, and at last a limit that divides by zero
FOR R% = 1 TO 4
FOR I% = R% TO 3
PRINT I%;
NEXT I%
PRINT "|";
FOR X = 1.5 TO R% STEP 0.5
PRINT X;
NEXT X
PRINT "|";
FOR J% = R% + 5 TO J% - R% STEP -1
PRINT J%;
NEXT J%
PRINT "|";
FOR J% = 6 TO R% STEP -R%
PRINT J%;
NEXT J%
PRINT
NEXT R%
FOR R% = 1 TO 3
FOR K% = 1 TO 6 / (2 - R%)
NEXT K%
PRINT K%
NEXT R%
