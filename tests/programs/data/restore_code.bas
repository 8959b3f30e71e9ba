REM restore_code.bas - RESTORE run again from its code goes back to the
REM first DATA item, items of later lines included (joined after the comma
REM that ends the first line), every pass
DATA 1, 2,
FOR I% = 1 TO 4
READ A, B
RESTORE
READ C
DATA 3, 4
READ D, E, F
PRINT A; B; C; D; E; F
RESTORE
NEXT I%
