REM a break after RETURN stops on the lexeme right after the GOSUB it
REM returns to, every time
FOR I% = 1 TO 3
GOSUB 100
NEXT I%
END
100 S% = S% + I%
RETURN
