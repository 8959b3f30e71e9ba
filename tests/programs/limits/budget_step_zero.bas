REM a loop whose step is zero never ends; one statement per run
FOR I = 1 TO 2 STEP 0
NEXT I
