/* print_lines.c - the yardstick of the PRINT workload: the same 500000
 * lines written and flushed one at a time, as Tarvo flushes every PRINT
 * line, then 1000 of them read back. */
#include <stdio.h>

int main(void) {
  FILE *f = fopen("bench_print.txt", "w");
  if (f == NULL) return 1;
  for (int i = 1; i <= 500000; ++i) {
    fprintf(f, "%d\t%d\n", i, i * 2);
    fflush(f);
  }
  fclose(f);
  f = fopen("bench_print.txt", "r");
  if (f == NULL) return 1;
  long s = 0;
  for (int i = 0; i < 1000; ++i) {
    int a = 0, b = 0;
    if (fscanf(f, "%d %d", &a, &b) != 2) return 1;
    s += a + b;
  }
  fclose(f);
  remove("bench_print.txt");
  printf("checksum %ld\n", s);
  return 0;
}
