begin
  XA := ABC + ABCD + ABCDE + ABCDEF;
  XB := AB + A;
  XC := not (ABCDEFG = ABCDEFGH) xor (A < B);
  IMPORTE := BASE1 * 2 + FECHA - 1;
end;
