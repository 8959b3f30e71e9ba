REM for.bas - FOR and NEXT: counting up and down, fractional steps,
REM loops that run zero times, and array elements as counters
FOR I = 1 TO 3
PRINT I;
NEXT I
PRINT " after:"; I
FOR I% = 3 TO 1 STEP -1
PRINT I%;
NEXT I%
PRINT
FOR X = 0 TO 1 STEP 0.25
PRINT X; " ";
NEXT X
PRINT
REM a loop that must not run goes on after its NEXT; the NEXT in the
REM comment inside it is no match
FOR J = 3 TO 1
REM NEXT J
PRINT "never"
NEXT J
PRINT "zero trips, J ="; J
FOR K = 1 TO 0 NEXT K PRINT "same line"
REM the counter is the element named before "=", even when the start
REM expression selects another element of the same array
DIM V(3)
V(3) = 5
FOR V(1) = V(3) - 4 TO 3
PRINT V(1);
NEXT V(1)
PRINT " V(3) ="; V(3)
REM element 2 of array V and the scalar V1 are different counters
V1 = 0
FOR V1 = 1 TO 2
FOR V(2) = 1 TO 2
PRINT V1; V(2); " ";
NEXT V(2)
NEXT V1
PRINT
REM a loop left by GOTO keeps its record: a later NEXT goes back into it
FOR N = 1 TO 3
IF N = 2 THEN GOTO 200
PRINT "n"; N
NEXT N
GOTO 300
200 PRINT "left at"; N
NEXT N
300 PRINT "loops done"
