begin
end;