REM hello.bas - the first program: prints a greeting and a small table
PRINT "Hello from Tarvo"
FOR I% = 1 TO 5
PRINT I%, I% * I%
NEXT I%
